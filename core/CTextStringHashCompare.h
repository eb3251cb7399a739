#pragma once

#include "core/CTextString.h"

#include <cstddef>

/**
 * How the framework's string-keyed maps hash and order their keys: the
 * framework hash and byte-wise, case-sensitive comparison. Also usable as the
 * hasher of a standard unordered container.
 */
class CTextStringHashCompare
{
public:
    virtual ~CTextStringHashCompare() = default;
    virtual bool Less(const CTextString& first, const CTextString& second) const
    {
        return first.Less(second);
    }
    virtual uint32_t Hash(const CTextString& key) const { return key.Hash(); }

    size_t operator()(const CTextString& key) const { return Hash(key); }
};
