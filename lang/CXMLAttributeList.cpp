/*
 * Keeps the pairs in a vector in insertion order and looks names up by a scan or, once the list
 * outgrows kIndexThreshold, through a hash index from name to vector position. Find relies on a
 * non-empty index alone, so whatever adds or removes entries must keep the two in step. The
 * iterators walk the live list by position, not a copy.
 */
#include "lang/CXMLAttributeList.h"

#include <cstring>
#include <memory>

namespace
{
/** Walks the names (first) or the values (second) of a list's entries by index. */
class CEntryIterator : public TIterator<const char*>
{
public:
    CEntryIterator(const CXMLAttributeList& list, bool names) : m_list(list), m_names(names) {}

    bool IsAtEnd() const override { return m_position < 0 || m_position >= m_list.GetCount(); }
    void MoveToEnd() override { m_position = m_list.GetCount(); }
    bool First() override
    {
        m_position = 0;
        return !IsAtEnd();
    }
    bool Next() override
    {
        if (!IsAtEnd())
        {
            ++m_position;
        }
        return !IsAtEnd();
    }
    // On an empty list this sets -1, which IsAtEnd also counts as the end.
    bool Last() override
    {
        m_position = m_list.GetCount() - 1;
        return !IsAtEnd();
    }
    bool Previous() override
    {
        // Stepping back from entry 0 leaves -1. From there neither Next nor Previous moves; First
        // or Last must restart the walk.
        if (!IsAtEnd())
        {
            --m_position;
        }
        return !IsAtEnd();
    }
    // The position is not checked here, so call this only while IsAtEnd is false.
    const char* Current() const override
    {
        return m_names ? m_list.GetName(m_position) : m_list.GetValue(m_position);
    }

private:
    // Held by reference: the list must outlive the iterator.
    const CXMLAttributeList& m_list;
    bool m_names;
    int32_t m_position = 0;
};
} // namespace

// Merges rather than replaces: names that the source lacks keep their values, so a caller wanting
// an exact copy clears the list first.
void CXMLAttributeList::CopyFrom(const IXMLAttributeList& source)
{
    std::unique_ptr<TIterator<const char*>> names(source.CreateNameIterator());
    std::unique_ptr<TIterator<const char*>> values(source.CreateValueIterator());
    for (bool more = names->First() && values->First(); more; more = names->Next() && values->Next())
    {
        SetAttribute(names->Current(), values->Current());
    }
}

const char* CXMLAttributeList::GetAttribute(const char* name) const
{
    const std::ptrdiff_t found = Find(name);
    // The text belongs to the entry, so the pointer should not be kept across changes to the list.
    return found < 0 ? nullptr : m_entries[static_cast<size_t>(found)].second.GetText();
}

// The caller owns the returned iterator, as CopyFrom does through unique_ptr.
TIterator<const char*>* CXMLAttributeList::CreateNameIterator() const
{
    return new CEntryIterator(*this, true);
}

TIterator<const char*>* CXMLAttributeList::CreateValueIterator() const
{
    return new CEntryIterator(*this, false);
}

void CXMLAttributeList::SetAttribute(const char* name, const char* value)
{
    if (name == nullptr)
    {
        return;
    }
    // A null value is stored as empty text, which keeps a set attribute distinct from a missing
    // one, for which GetAttribute returns null.
    const char* text = value != nullptr ? value : "";
    const std::ptrdiff_t found = Find(name);
    if (found >= 0)
    {
        m_entries[static_cast<size_t>(found)].second.Assign(text);
        return;
    }
    m_entries.emplace_back(CTextString(name), CTextString(text));
    if (m_entries.size() > kIndexThreshold)
    {
        // The 17th entry builds the index over all entries, itself included; later ones add just
        // their own position.
        if (m_index.empty())
        {
            RebuildIndex();
        }
        else
        {
            m_index.emplace(m_entries.back().first, m_entries.size() - 1);
        }
    }
}

void CXMLAttributeList::RemoveAttribute(const char* name)
{
    const std::ptrdiff_t found = Find(name);
    if (found < 0)
    {
        return;
    }
    m_entries.erase(m_entries.begin() + found);
    // Erasing moves the later entries down by one, so their indexed positions are stale. Going
    // from 17 entries to 16 leaves the index empty and Find scans again.
    m_index.clear();
    if (m_entries.size() > kIndexThreshold)
    {
        RebuildIndex();
    }
}

void CXMLAttributeList::Clear()
{
    m_entries.clear();
    m_index.clear();
}

std::ptrdiff_t CXMLAttributeList::Find(const char* name) const
{
    if (name == nullptr)
    {
        return -1;
    }
    if (!m_index.empty())
    {
        const auto found = m_index.find(CTextString(name));
        return found == m_index.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
    }
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        if (strcmp(m_entries[i].first.GetText(), name) == 0)
        {
            return static_cast<std::ptrdiff_t>(i);
        }
    }
    return -1;
}

void CXMLAttributeList::RebuildIndex()
{
    m_index.clear();
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        m_index.emplace(m_entries[i].first, i);
    }
}

size_t CXMLAttributeList::GetTextSize() const
{
    size_t size = 0;
    for (const Entry& entry : m_entries)
    {
        size += static_cast<size_t>(entry.first.GetLength()) + static_cast<size_t>(entry.second.GetLength());
    }
    return size;
}
