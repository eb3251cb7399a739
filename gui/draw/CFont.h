#pragma once

#include "gui/draw/IFont.h"

/**
 * The font object: a LOGFONTA and a lazily made GDI font. The handle is
 * re-created on the first GetHandle after a setter changed the record.
 */
class CFont : public IFont
{
public:
    CFont();
    /** The record of the other font's handle, or the default record when it has none. */
    explicit CFont(const IFont& font);
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;
    ~CFont() override;

    void SetFaceName(const char* name) override;
    const char* GetFaceName() const override;
    void SetWidth(int32_t width) override;
    int32_t GetWidth() const override;
    void SetHeight(int32_t height) override;
    int32_t GetHeight() const override;
    /** Stores the quality without re-creating an existing handle: skins set it before the first drawing. */
    void SetQuality(int32_t kind) override;
    int32_t GetQuality() const override;
    void SetWeight(int32_t weight) override;
    int32_t GetWeight() const override;
    void SetItalic(bool on) override;
    bool IsItalic() const override;
    void SetUnderline(bool on) override;
    bool IsUnderline() const override;
    void SetStrikeOut(bool on) override;
    bool IsStrikeOut() const override;
    void SetEscapement(float degrees) override;
    float GetEscapement() const override;
    IFont* Clone() const override;
    void CopyFrom(const IFont& font) override;
    HFONT GetHandle() const override;

    /** Takes ownership of the handle and reads the record from it; null gives the default record. */
    void Attach(HFONT handle);
    /** The handle (made if needed), now owned by the caller; GetHandle gives null until a setter changes
     * the record. */
    HFONT Detach();

    const LOGFONTA& GetLogFont() const { return m_logFont; }
    /** Replaces the record and marks the font changed. */
    void SetLogFont(const LOGFONTA& logFont);

    static LOGFONTA DefaultLogFont();

private:
    void ReadFrom(const IFont& font);
    void SetFlag(BYTE& field, bool on);

    LOGFONTA m_logFont;
    mutable HFONT m_handle = nullptr;
    mutable bool m_changed = false;
};
