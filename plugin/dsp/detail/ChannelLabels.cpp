/*
 * Builds channel names by adding a suffix or by swapping the channel marker inside a name. Both
 * functions return a new text and accept a null name, which counts as having no characters.
 */
#include "plugin/dsp/detail/ChannelLabels.h"

#include <cstring>

CTextString AppendChannelSuffix(const char* name, const char* suffix)
{
    CTextString text(name != nullptr ? name : "");
    text.Append(suffix);
    return text;
}

namespace
{
/** `name` with its first `pattern` replaced by `replacement` (same length); false when absent. */
bool ReplaceFirst(const char* name, const char* pattern, const char* replacement, CTextString& out)
{
    const char* found = std::strstr(name, pattern);
    if (found == nullptr)
    {
        return false;
    }
    out.Assign(name);
    // Only the replacement's characters are written, without a terminator, so what follows stays:
    // "Pan (L) 2" becomes "Pan (M) 2".
    std::memcpy(out.GetBuffer() + (found - name), replacement, std::strlen(replacement));
    return true;
}
} // namespace

CTextString RelabelMidSide(const char* name)
{
    CTextString text;
    if (name == nullptr)
    {
        return text;
    }
    // The second search runs only when "(L)" is absent, so "A (R) (L)" becomes "A (R) (M)".
    if (!ReplaceFirst(name, "(L)", "(M)", text) && !ReplaceFirst(name, "(R)", "(S)", text))
    {
        text.Assign(name);
    }
    return text;
}
