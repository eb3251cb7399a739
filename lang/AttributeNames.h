#pragma once

#include <cstring>
#include <initializer_list>
#include <vector>

/**
 * The names of the attributes an element's binder reads, or that a revision
 * of a language lets it read. A name ending in '*' stands for every name that
 * starts with the rest ("image*": the image, its states and masks; "*": every
 * name). The texts are literals: a list never owns them.
 */
typedef std::vector<const char*> AttributeNames;

/** Whether `name` is `pattern`, or starts with what precedes the pattern's closing '*'. */
inline bool NameMatches(const char* pattern, const char* name)
{
    const size_t length = strlen(pattern);
    if (length > 0 && pattern[length - 1] == '*')
    {
        return strncmp(name, pattern, length - 1) == 0;
    }
    return strcmp(name, pattern) == 0;
}

/** Whether one of `names` stands for `name`. */
inline bool IsNamed(const AttributeNames& names, const char* name)
{
    for (const char* pattern : names)
    {
        if (NameMatches(pattern, name))
        {
            return true;
        }
    }
    return false;
}

/** Whether every name that `pattern` stands for is one of `names`. */
inline bool CoversAll(const AttributeNames& names, const char* pattern)
{
    const size_t length = strlen(pattern);
    if (length == 0 || pattern[length - 1] != '*')
    {
        return IsNamed(names, pattern);
    }
    for (const char* name : names)
    {
        const size_t own = strlen(name);
        if (own > 0 && name[own - 1] == '*' && own <= length && strncmp(name, pattern, own - 1) == 0)
        {
            return true;
        }
    }
    return false;
}

/** The lists one after the other (a binder's own names and those of the readers it calls). */
inline AttributeNames JoinNames(std::initializer_list<AttributeNames> lists)
{
    AttributeNames joined;
    for (const AttributeNames& list : lists)
    {
        joined.insert(joined.end(), list.begin(), list.end());
    }
    return joined;
}
