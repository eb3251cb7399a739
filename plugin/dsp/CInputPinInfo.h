#pragma once

#include "plugin/dsp/IInputPinInfo.h"
#include "plugin/dsp/detail/COwnedText.h"

/** An input pin record with a private copy of its name. */
class CInputPinInfo : public IInputPinInfo
{
public:
    CInputPinInfo(const char* name, uint8_t flag) : m_name(name), m_flag(flag) {}
    explicit CInputPinInfo(const IInputPinInfo& source) : m_name(source.GetName()), m_flag(source.GetFlag())
    {
    }
    CInputPinInfo(const CInputPinInfo& other) = default;
    CInputPinInfo& operator=(const CInputPinInfo& other) = default;
    ~CInputPinInfo() override = default;

    const char* GetName() const override { return m_name.GetText(); }
    uint8_t GetFlag() const override { return m_flag; }
    /** Replaces the name; null leaves no name. */
    void SetName(const char* name) { m_name.Assign(name); }

private:
    COwnedText m_name;
    uint8_t m_flag;
};
