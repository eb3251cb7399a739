#pragma once

#include "core/CTextString.h"
#include "lang/CXMLLanguageParser.h"
#include "lang/CheckedAttributeReads.h"
#include "lang/IElementBinder.h"
#include "lang/IElementHandler.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

/**
 * The element kinds of a language, in registration order: one binder per
 * element name, each added with one line by the language's registration
 * function. A builder registers the whole table on its parser, so it
 * dispatches every element through the table and holds no code of its own
 * for any kind.
 */
template <class B> class TElementTable
{
public:
    TElementTable() = default;
    TElementTable(const TElementTable&) = delete;
    TElementTable& operator=(const TElementTable&) = delete;

    /** Takes the binder. A tag added twice keeps its first binder when registered (as the parser does). */
    void Add(const char* tag, IElementBinder<B>* binder)
    {
        m_elements.emplace_back(CTextString(tag), std::unique_ptr<IElementBinder<B>>(binder));
    }

    int32_t GetCount() const { return static_cast<int32_t>(m_elements.size()); }
    const char* GetTag(int32_t index) const { return m_elements[static_cast<size_t>(index)].first.GetText(); }
    const IElementBinder<B>& GetBinder(int32_t index) const
    {
        return *m_elements[static_cast<size_t>(index)].second;
    }

    /**
     * Registers a start handler per element, and an end handler for those
     * whose binder has one, in table order. The handlers call the binders
     * with `builder`: the table and the builder must outlive the parser's use
     * of them.
     */
    void RegisterOn(CXMLLanguageParser& parser, B& builder) const
    {
        for (const auto& element : m_elements)
        {
            // A tag that already has a handler keeps it, and no end of another binder joins it.
            if (!parser.RegisterStartHandler(element.first.GetText(),
                                             new CHandler(builder, *element.second, EHandler::Start)))
            {
                continue;
            }
            if (element.second->HasEnd())
            {
                parser.RegisterEndHandler(element.first.GetText(),
                                          new CHandler(builder, *element.second, EHandler::End));
            }
        }
    }

private:
    enum class EHandler
    {
        Start,
        End
    };

    class CHandler : public IElementHandler
    {
    public:
        CHandler(B& builder, const IElementBinder<B>& binder, EHandler kind)
            : m_builder(builder), m_binder(binder), m_kind(kind)
        {
#ifdef DEBUG_CHECKS
            m_declared = binder.Attributes();
#endif
        }
        void Handle(const IXMLAttributeList* attributes) override
        {
            if (m_kind == EHandler::Start)
            {
                StartDeclared(m_binder, m_declared, m_builder, attributes);
            }
            else
            {
                m_binder.End(m_builder);
            }
        }

    private:
        B& m_builder;
        const IElementBinder<B>& m_binder;
        EHandler m_kind;
        /** The binder's declaration, kept where DEBUG_CHECKS checks the reads against it. */
        AttributeNames m_declared;
    };

    std::vector<std::pair<CTextString, std::unique_ptr<IElementBinder<B>>>> m_elements;
};
