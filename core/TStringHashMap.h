#pragma once

#include "core/CTextString.h"
#include "core/CTextStringHashCompare.h"

#include <unordered_map>

/** Keys compare byte for byte (case-sensitive); two keys are equal when neither sorts before the other. */
struct CTextStringEqual
{
    bool operator()(const CTextString& first, const CTextString& second) const
    {
        return first.Equals(second);
    }
};

/**
 * The framework's string-keyed hash map: each key is a private copy of the
 * text, hashed with CTextString::Hash. Its iteration order is its own.
 */
template <class V>
using TStringHashMap = std::unordered_map<CTextString, V, CTextStringHashCompare, CTextStringEqual>;
