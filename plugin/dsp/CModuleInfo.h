/*
 * Keeps a module's title, version, credit and comment independent of the strings or the
 * description they came from. The getters hand out pointers into this object's own texts, so a
 * caller must not use them after the object is gone.
 */
#pragma once

#include "plugin/dsp/IModuleInfo.h"
#include "plugin/dsp/detail/COwnedText.h"

/** A module description with private copies of its four texts; a null text stays null. */
class CModuleInfo : public IModuleInfo
{
public:
    CModuleInfo(const char* title, const char* version, const char* credit, const char* comment);
    /* Accepts any implementation of the interface; a CModuleInfo argument picks the copy
       constructor below instead. */
    explicit CModuleInfo(const IModuleInfo& source);
    CModuleInfo(const CModuleInfo& other) = default;
    /* There are no setters, so assigning a whole record is the way to change the texts. */
    CModuleInfo& operator=(const CModuleInfo& other) = default;
    ~CModuleInfo() override = default;

    const char* GetTitle() const override { return m_title.GetText(); }
    const char* GetVersion() const override { return m_version.GetText(); }
    const char* GetCredit() const override { return m_credit.GetText(); }
    const char* GetComment() const override { return m_comment.GetText(); }

private:
    COwnedText m_title;
    COwnedText m_version;
    COwnedText m_credit;
    COwnedText m_comment;
};
