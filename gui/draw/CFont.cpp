/*
 * Keeps a font description and makes the GDI font for it on demand. Setters edit m_logFont and,
 * with the exception of SetQuality, raise m_changed; GetHandle then replaces m_handle and clears
 * the flag. Copying from another font reads the record back through that font's handle, whereas
 * Clone copies the record directly. The object deletes its handle unless Detach has given it away.
 */
#include "gui/draw/CFont.h"

#include <cmath>
#include <cstring>

LOGFONTA CFont::DefaultLogFont()
{
    LOGFONTA logFont;
    std::memset(&logFont, 0, sizeof(logFont));
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfQuality = ANTIALIASED_QUALITY;
    return logFont;
}

// m_changed stays false, so an untouched font has a null handle; the first change to the record
// makes GetHandle create one.
CFont::CFont() : m_logFont(DefaultLogFont()) {}

CFont::CFont(const IFont& font) : m_logFont(DefaultLogFont())
{
    ReadFrom(font);
}

CFont::~CFont()
{
    if (m_handle != nullptr)
    {
        DeleteObject(m_handle);
    }
}

void CFont::ReadFrom(const IFont& font)
{
    HFONT handle = font.GetHandle();
    if (handle == nullptr)
    {
        m_logFont = DefaultLogFont();
    }
    else
    {
        // A failed read keeps the record as it was.
        GetObjectA(handle, sizeof(LOGFONTA), &m_logFont);
    }
    m_changed = true;
}

void CFont::SetFlag(BYTE& field, bool on)
{
    // Compares with 1, as the getters do, so repeating the current state does not cost a new GDI
    // font.
    if ((field == 1) != on)
    {
        field = on ? 1 : 0;
        m_changed = true;
    }
}

void CFont::SetFaceName(const char* name)
{
    std::memset(m_logFont.lfFaceName, 0, sizeof(m_logFont.lfFaceName));
    if (name != nullptr)
    {
        // The field was zeroed and at most LF_FACESIZE - 1 characters are copied, so the name
        // stays terminated; with 32 bytes, a 40-character name is cut to 31.
        std::strncpy(m_logFont.lfFaceName, name, LF_FACESIZE - 1);
    }
    m_changed = true;
}

const char* CFont::GetFaceName() const
{
    return m_logFont.lfFaceName;
}

void CFont::SetWidth(int32_t width)
{
    if (m_logFont.lfWidth != width)
    {
        m_logFont.lfWidth = width;
        m_changed = true;
    }
}

int32_t CFont::GetWidth() const
{
    return m_logFont.lfWidth;
}

void CFont::SetHeight(int32_t height)
{
    if (m_logFont.lfHeight != height)
    {
        m_logFont.lfHeight = height;
        m_changed = true;
    }
}

int32_t CFont::GetHeight() const
{
    return m_logFont.lfHeight;
}

void CFont::SetQuality(int32_t kind)
{
    switch (kind)
    {
    case 1:
        m_logFont.lfQuality = ANTIALIASED_QUALITY;
        break;
    case 2:
        m_logFont.lfQuality = CLEARTYPE_QUALITY;
        break;
    case 3:
        m_logFont.lfQuality = NONANTIALIASED_QUALITY;
        break;
    default:
        // Any other kind selects the default quality, which GetQuality reports as 0.
        m_logFont.lfQuality = DEFAULT_QUALITY;
        break;
    }
}

int32_t CFont::GetQuality() const
{
    switch (m_logFont.lfQuality)
    {
    case ANTIALIASED_QUALITY:
        return 1;
    case CLEARTYPE_QUALITY:
        return 2;
    case NONANTIALIASED_QUALITY:
        return 3;
    default:
        return 0;
    }
}

void CFont::SetWeight(int32_t weight)
{
    if (m_logFont.lfWeight != weight)
    {
        m_logFont.lfWeight = weight;
        m_changed = true;
    }
}

int32_t CFont::GetWeight() const
{
    return m_logFont.lfWeight;
}

void CFont::SetItalic(bool on)
{
    SetFlag(m_logFont.lfItalic, on);
}

bool CFont::IsItalic() const
{
    return m_logFont.lfItalic == 1;
}

void CFont::SetUnderline(bool on)
{
    SetFlag(m_logFont.lfUnderline, on);
}

bool CFont::IsUnderline() const
{
    return m_logFont.lfUnderline == 1;
}

void CFont::SetStrikeOut(bool on)
{
    SetFlag(m_logFont.lfStrikeOut, on);
}

bool CFont::IsStrikeOut() const
{
    return m_logFont.lfStrikeOut == 1;
}

void CFont::SetEscapement(float degrees)
{
    // Non-finite or huge angles would overflow the conversion; they mean nothing as a rotation.
    const double tenths = static_cast<double>(degrees) * 10.0 + 0.5;
    // The bound of 2.0e9 lies below the 32-bit limit of about 2.147e9. The half added above rounds
    // positive angles: 12.36 degrees gives 124.1 and is stored as 124 tenths.
    const LONG value = std::isfinite(tenths) && std::fabs(tenths) < 2.0e9 ? static_cast<LONG>(tenths) : 0;
    if (m_logFont.lfEscapement != value || m_logFont.lfOrientation != value)
    {
        m_logFont.lfEscapement = value;
        // Orientation follows escapement so that the characters turn together with their baseline.
        m_logFont.lfOrientation = value;
        m_changed = true;
    }
}

float CFont::GetEscapement() const
{
    return static_cast<float>(m_logFont.lfEscapement) * 0.1f;
}

IFont* CFont::Clone() const
{
    CFont* font = new CFont();
    font->m_logFont = m_logFont;
    // The clone has no handle yet, so the flag must be set or its GetHandle would return null. The
    // caller owns the clone.
    font->m_changed = true;
    return font;
}

void CFont::CopyFrom(const IFont& font)
{
    // Reading from itself would force a needless rebuild, and after a Detach the null handle would
    // reset the record to the default.
    if (&font != this)
    {
        ReadFrom(font);
    }
}

HFONT CFont::GetHandle() const
{
    if (m_changed)
    {
        if (m_handle != nullptr)
        {
            DeleteObject(m_handle);
        }
        m_handle = CreateFontIndirectA(&m_logFont);
        // Cleared even when creation fails: GetHandle then returns null until the next change
        // instead of trying again on each call.
        m_changed = false;
    }
    return m_handle;
}

void CFont::Attach(HFONT handle)
{
    // Attaching the handle already held must not delete it.
    if (m_handle != nullptr && m_handle != handle)
    {
        DeleteObject(m_handle);
    }
    m_handle = handle;
    m_logFont = DefaultLogFont();
    if (handle != nullptr)
    {
        GetObjectA(handle, sizeof(LOGFONTA), &m_logFont);
    }
    // The record now matches the adopted handle; a raised flag would make GetHandle delete and
    // replace it.
    m_changed = false;
}

HFONT CFont::Detach()
{
    // Going through GetHandle applies pending changes before the handle leaves.
    HFONT handle = GetHandle();
    m_handle = nullptr;
    m_changed = false;
    return handle;
}

void CFont::SetLogFont(const LOGFONTA& logFont)
{
    m_logFont = logFont;
    m_changed = true;
}
