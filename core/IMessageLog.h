#pragma once

#include <cstdint>

/** Receives parse and lookup messages for the user. Levels: 0 error, 1 warning, 2 info. */
class IMessageLog
{
public:
    enum Level
    {
        LEVEL_ERROR = 0,
        LEVEL_WARNING = 1,
        LEVEL_INFO = 2
    };

    /** `detail` is 0 from every sender of this system. */
    virtual void Add(int32_t level, const char* text, uint32_t detail = 0) = 0;
    virtual ~IMessageLog() = default;
};
