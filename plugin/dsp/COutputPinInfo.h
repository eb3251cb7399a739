/*
 * Stores an output pin's name so that the pin can outlive the string or record it was made from.
 * The pointer from GetName belongs to this object and must not be used after it is destroyed.
 */
#pragma once

#include "plugin/dsp/IOutputPinInfo.h"
#include "plugin/dsp/detail/COwnedText.h"

/** An output pin record with a private copy of its name. */
class COutputPinInfo : public IOutputPinInfo
{
public:
    explicit COutputPinInfo(const char* name) : m_name(name) {}
    explicit COutputPinInfo(const IOutputPinInfo& source) : m_name(source.GetName()) {}
    COutputPinInfo(const COutputPinInfo& other) = default;
    COutputPinInfo& operator=(const COutputPinInfo& other) = default;
    ~COutputPinInfo() override = default;

    const char* GetName() const override { return m_name.GetText(); }

private:
    COwnedText m_name;
};
