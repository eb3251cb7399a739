#pragma once

#include "CPicture.h"

#include <string>

namespace skinart
{
/** The folder a family's art goes to: writes pictures by name and remembers whether any write failed. */
class CArtFolder
{
public:
    explicit CArtFolder(std::string path) : m_path(std::move(path) + "/") {}

    /** Writes `picture` as `name` (a BMP file name); a failure is reported on standard error. */
    void Write(const std::string& name, const CPicture& picture);
    bool AllWritten() const { return m_allWritten; }

private:
    std::string m_path;
    bool m_allWritten = true;
};
} // namespace skinart
