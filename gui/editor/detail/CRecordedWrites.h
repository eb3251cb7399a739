#pragma once

#include "core/IOutputArchive.h"
#include "core/IWritable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/**
 * What an object wrote into an archive, kept in the order and with the types
 * of the calls, so that it can be written again into another archive later
 * and on another thread, exactly as the object wrote it then. Written once,
 * then only read: a finished record may be replayed by several threads at
 * once.
 */
class CRecordedWrites : public IOutputArchive, public IWritable
{
public:
    bool WriteObject(const char* key, const IWritable& object) override;
    bool WriteData(const char* key, const void* data, int32_t length) override;
    bool WriteString(const char* key, const char* text) override;
    bool WriteDouble(const char* key, double value) override;
    bool WriteFloat(const char* key, float value) override;
    bool WriteInt(const char* key, int32_t value) override;
    bool WriteBool(const char* key, bool value) override;

    /** Makes the recorded calls on `archive`; false when one of them, or the object's own write, failed. */
    bool Write(IOutputArchive& archive) const override;

private:
    enum class EKind
    {
        Object,
        Data,
        String,
        NullString,
        Double,
        Float,
        Int,
        Bool,
    };
    struct SCall
    {
        SCall(EKind callKind, const char* callKey) : kind(callKind), key(callKey != nullptr ? callKey : "") {}

        EKind kind;
        std::string key;
        /** The text or the bytes. */
        std::string bytes;
        double number = 0.0;
        float single = 0.0f;
        int32_t integer = 0;
        /** What the object's own write answered. */
        bool written = true;
        std::unique_ptr<CRecordedWrites> object;
    };
    bool Add(SCall call);
    /** A call of `kind` whose value `set` stores. */
    template <class TSet> bool AddValue(EKind kind, const char* key, TSet set)
    {
        SCall call(kind, key);
        set(call);
        return Add(std::move(call));
    }

    std::vector<SCall> m_calls;
};
