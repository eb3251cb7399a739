#include "gui/widgets/CValueEditBoxFactory.h"

#include <list>
#include <mutex>

IGUIWindow* CValueEditBoxFactory::CreateValueEditor(IParam* parameter)
{
    return parameter != nullptr ? new CValueEditBox(parameter, m_rules) : nullptr;
}

CValueEditBoxFactory& CValueEditBoxFactory::Shared()
{
    return Shared(SValueEditBoxRules{});
}

CValueEditBoxFactory& CValueEditBoxFactory::Shared(const SValueEditBoxRules& rules)
{
    // A list keeps each factory where it was made: the controls hold pointers to them.
    static std::mutex s_lock;
    static std::list<CValueEditBoxFactory> s_factories;
    const std::lock_guard<std::mutex> lock(s_lock);
    for (CValueEditBoxFactory& factory : s_factories)
    {
        if (factory.m_rules == rules)
        {
            return factory;
        }
    }
    return s_factories.emplace_back(rules);
}
