#pragma once

#include "core/CListenerList.h"
#include "core/CMemoryArchiveValue.h"
#include "core/IArchive.h"
#include "core/TStringHashMap.h"

/**
 * A value shared by successive snapshots: the value, a use count starting at
 * 1 and a listener list triggered whenever the count changes. The holder
 * destroys itself (and its value) when the count drops to 0.
 */
class CMemoryArchiveHolder
{
public:
    CMemoryArchiveHolder() = default;
    CMemoryArchiveHolder(const CMemoryArchiveHolder&) = delete;
    CMemoryArchiveHolder& operator=(const CMemoryArchiveHolder&) = delete;

    CMemoryArchiveValue& GetValue() { return m_value; }
    const CMemoryArchiveValue& GetValue() const { return m_value; }
    int32_t GetUseCount() const { return m_useCount; }
    INotifier& GetUseCountNotifier() { return m_useCountChanged; }

    void AddUse();
    /** Decrements the count; the holder is destroyed at 0. */
    void Release();

private:
    ~CMemoryArchiveHolder() = default;

    CMemoryArchiveValue m_value;
    int32_t m_useCount = 1;
    CListenerList m_useCountChanged;
};

/**
 * An archive of typed values in memory, made for snapshots. Given the
 * previous snapshot as reference, every value written that equals the
 * reference's value under the same key (same type, same content) shares the
 * reference's holder instead of a copy, and an object whose keys all came out
 * unchanged shares the reference's object as a whole.
 *
 * IsUnchanged tells whether no written value differed from its reference at
 * any depth; numbers compare as numbers (0 equals -0, NaN equals NaN) and keys
 * of the reference that were not written are no change. An archive without
 * reference always reports a change. A nested object is shared whole only
 * when it also wrote every key of its reference.
 *
 * The reference (not owned) is consulted only while writing; it must stay
 * alive meanwhile. One thread at a time; no lock.
 */
class CMemoryArchive : public IArchive
{
public:
    explicit CMemoryArchive(CMemoryArchive* reference = nullptr);
    CMemoryArchive(const CMemoryArchive&) = delete;
    CMemoryArchive& operator=(const CMemoryArchive&) = delete;
    ~CMemoryArchive() override;

    bool ReadObject(const char* key, IReadable& object) override;
    bool ReadData(const char* key, unsigned char*& data, int32_t& length) override;
    bool ReadString(const char* key, char*& text) override;
    bool ReadDouble(const char* key, double& value) override;
    bool ReadFloat(const char* key, float& value) override;
    bool ReadInt(const char* key, int32_t& value) override;
    bool ReadBool(const char* key, bool& value) override;

    bool WriteObject(const char* key, const IWritable& object) override;
    bool WriteData(const char* key, const void* data, int32_t length) override;
    /** A null text is stored as such and reads back as null. */
    bool WriteString(const char* key, const char* text) override;
    bool WriteDouble(const char* key, double value) override;
    bool WriteFloat(const char* key, float value) override;
    bool WriteInt(const char* key, int32_t value) override;
    bool WriteBool(const char* key, bool value) override;

    virtual bool HasKey(const char* key);
    /** Releases every holder; true. */
    virtual bool Clear();
    /** Releases the key's holder when present; true. */
    virtual bool RemoveKey(const char* key);

    bool IsUnchanged() const;
    int32_t GetKeyCount() const { return static_cast<int32_t>(m_values.size()); }
    /** The holder under a key (shared with other snapshots), or null. */
    const CMemoryArchiveHolder* GetHolder(const char* key) const;

private:
    CMemoryArchiveHolder* Find(const char* key) const;
    CMemoryArchiveHolder* FindInReference(const char* key) const;
    /** Enters the holder under the key (the entry takes over one use). */
    void Enter(const char* key, CMemoryArchiveHolder* holder);
    template <class TEquals, class TStore> bool WriteValue(const char* key, TEquals equals, TStore store);

    CMemoryArchive* m_reference;
    TStringHashMap<CMemoryArchiveHolder*> m_values;
    bool m_unchanged;
};
