#pragma once

#include "core/CTextString.h"
#include "core/TStringHashMap.h"
#include "lang/IXMLAttributeList.h"
#include "lang/IXMLAttributeListEditor.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

/**
 * Name-to-value map of one element's attributes, of the variables, of a
 * definition or of a template's parameters. Iteration follows the order in
 * which names were first set; a replaced value keeps its place.
 */
class CXMLAttributeList : public virtual IXMLAttributeList, public virtual IXMLAttributeListEditor
{
public:
    CXMLAttributeList() = default;
    CXMLAttributeList(const CXMLAttributeList& other) = default;
    CXMLAttributeList& operator=(const CXMLAttributeList& other) = default;
    ~CXMLAttributeList() override = default;

    /** Sets every pair of the source, visited through its two iterators in step. */
    void CopyFrom(const IXMLAttributeList& source);

    const char* GetAttribute(const char* name) const override;
    TIterator<const char*>* CreateNameIterator() const override;
    TIterator<const char*>* CreateValueIterator() const override;

    void SetAttribute(const char* name, const char* value) override;
    void RemoveAttribute(const char* name) override;
    void Clear() override;

    /** Indexed access in iteration order, 0..GetCount()-1. */
    int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }
    const char* GetName(int32_t index) const { return m_entries[static_cast<size_t>(index)].first.GetText(); }
    const char* GetValue(int32_t index) const
    {
        return m_entries[static_cast<size_t>(index)].second.GetText();
    }
    void SetValue(int32_t index, const CTextString& value)
    {
        m_entries[static_cast<size_t>(index)].second = value;
    }

    /** The bytes of all names and values, without terminators. */
    size_t GetTextSize() const;

private:
    typedef std::pair<CTextString, CTextString> Entry;

    /** Elements have a few attributes: short lists are searched in place, long ones through an index. */
    static constexpr size_t kIndexThreshold = 16;

    /** The entry's position, or -1. */
    std::ptrdiff_t Find(const char* name) const;
    void RebuildIndex();

    std::vector<Entry> m_entries;
    TStringHashMap<size_t> m_index;
};
