#pragma once

#include "core/CListenerList.h"
#include "core/ISerializable.h"
#include "params/IMemoryFootprint.h"

#include <cstdint>
#include <vector>

class IParamFunction;

/**
 * An ordered list of one-argument functions (entries may be null), the base
 * of the functions made of other functions. When the list owns its entries it
 * deletes them when they are replaced, when the count shrinks and when it is
 * destroyed; a list that borrows them never deletes them.
 *
 * Document form: the sub-object "functions" holding "itemCount" and "item0",
 * "item1", ..., each a polymorphic one-argument function pointer.
 */
class CParamFunctionList : public virtual ISerializable, public IMemoryFootprint
{
public:
    explicit CParamFunctionList(int32_t count = 0, bool owned = false);
    /** Owns clones of the source's entries (null entries stay null). */
    CParamFunctionList(const CParamFunctionList& other);
    CParamFunctionList& operator=(const CParamFunctionList&) = delete;
    ~CParamFunctionList() override;

    int32_t GetCount() const { return static_cast<int32_t>(m_functions.size()); }
    /** Entries past the new count are deleted when owned; new entries are null. Returns the new count. */
    int32_t SetCount(int32_t count);
    /** Entry i, or null outside 0..count-1. */
    IParamFunction* GetAt(int32_t index) const;
    /** Replaces entry i (deleting the old one when owned); ignored outside 0..count-1. */
    void SetAt(int32_t index, IParamFunction* function);
    bool IsOwner() const { return m_owned; }
    /** The object, its list and every entry (a copy clones even borrowed entries). */
    size_t GetMemoryFootprint() const override;

    bool Write(IOutputArchive& archive) const override;
    /**
     * Drops the current entries and takes ownership, then reads "functions".
     * On failure every function read so far is deleted and the list is empty.
     */
    bool Read(IInputArchive& archive) override;

protected:
    void Clear();

    CListenerList m_listeners;

private:
    std::vector<IParamFunction*> m_functions;
    bool m_owned;
};
