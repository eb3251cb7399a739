/*
 * Keeps one process-wide map from a font file's name on disk to its use count, guarded by a mutex.
 * Acquire resolves the path before the lookup and hands back the resolved name; Release looks its
 * argument up as given, so it needs that name.
 */
#include "gui/skin/CSkinFonts.h"

#include "core/CFilePath.h"
#include "platform/WinGdi.h"

#include <map>
#include <mutex>
#include <string>

namespace
{
struct SRegistry
{
    std::mutex lock;
    std::map<std::string, int32_t> uses;
};

SRegistry& Registry()
{
    // Built on the first call, which C++ makes thread-safe, so the lock exists before anyone takes
    // it.
    static SRegistry s_registry;
    return s_registry;
}
} // namespace

bool CSkinFonts::Acquire(const char* path, CTextString& file)
{
    CTextString found;
    file.Assign(path != nullptr ? path : "");
    if (path == nullptr || !CFilePath::FindExisting(path, found))
    {
        return false;
    }
    file = found;
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto entry = registry.uses.find(found.GetText());
    if (entry != registry.uses.end())
    {
        ++entry->second;
        return true;
    }
    // Called under the lock, so two threads cannot both add a file; a failure leaves no entry.
    if (AddFontResourceExA(found.GetText(), FR_PRIVATE, nullptr) <= 0)
    {
        return false;
    }
    registry.uses.emplace(found.GetText(), 1);
    return true;
}

void CSkinFonts::Release(const char* file)
{
    if (file == nullptr)
    {
        return;
    }
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto entry = registry.uses.find(file);
    if (entry == registry.uses.end())
    {
        return;
    }
    // After two Acquires the first Release leaves 1, and the second reaches 0 and removes the
    // fonts.
    if (--entry->second == 0)
    {
        RemoveFontResourceExA(file, FR_PRIVATE, nullptr);
        registry.uses.erase(entry);
    }
}

int32_t CSkinFonts::GetUseCount(const char* file)
{
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto entry = registry.uses.find(file != nullptr ? file : "");
    return entry != registry.uses.end() ? entry->second : 0;
}
