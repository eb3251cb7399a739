#pragma once

#include "core/CValueVector.h"
#include "plugin/dsp/IPreset.h"
#include "plugin/dsp/detail/COwnedText.h"

/**
 * A preset record with its own copies of the values and texts. The tag is
 * kept, not owned. Reading a value past the stored count answers 0.
 */
class CPreset : public IPreset
{
public:
    CPreset(const void* tag, const IConstValueArray& values, const char* name, const char* comment);
    CPreset(const CPreset& other) = default;
    CPreset& operator=(const CPreset& other) = default;
    ~CPreset() override = default;

    /** An equal record with its own copies; the caller owns it. */
    CPreset* Clone() const { return new CPreset(*this); }

    const void* GetTag() const override { return m_tag; }
    const char* GetName() const override { return m_name.GetText(); }
    const char* GetComment() const override { return m_comment.GetText(); }
    const IConstValueArray& GetValues() const override { return m_values; }

private:
    const void* m_tag;
    COwnedText m_name;
    COwnedText m_comment;
    CValueVector m_values;
};
