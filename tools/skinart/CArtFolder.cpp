/*
 * Saves pictures under the folder's path; one failure clears the flag for good, yet later writes
 * still go ahead.
 */
#include "CArtFolder.h"

#include <cstdio>

namespace skinart
{
void CArtFolder::Write(const std::string& name, const CPicture& picture)
{
    if (!picture.WriteBmp(m_path + name))
    {
        std::fprintf(stderr, "skinart: cannot write %s%s\n", m_path.c_str(), name.c_str());
        m_allWritten = false;
    }
}
} // namespace skinart
