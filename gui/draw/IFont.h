#pragma once

#include "platform/WinGdi.h"

#include <cstdint>

/** A font described by a LOGFONTA whose GDI handle is made on demand. */
class IFont
{
public:
    /** Null gives an empty name; longer names keep their first 31 characters. */
    virtual void SetFaceName(const char* name) = 0;
    virtual const char* GetFaceName() const = 0;
    virtual void SetWidth(int32_t width) = 0;
    virtual int32_t GetWidth() const = 0;
    /** Negative values select by character height, as GDI defines. */
    virtual void SetHeight(int32_t height) = 0;
    virtual int32_t GetHeight() const = 0;
    /** 1 anti-aliased, 2 ClearType, 3 not anti-aliased, anything else the default quality. */
    virtual void SetQuality(int32_t kind) = 0;
    virtual int32_t GetQuality() const = 0;
    virtual void SetWeight(int32_t weight) = 0;
    virtual int32_t GetWeight() const = 0;
    virtual void SetItalic(bool on) = 0;
    virtual bool IsItalic() const = 0;
    virtual void SetUnderline(bool on) = 0;
    virtual bool IsUnderline() const = 0;
    virtual void SetStrikeOut(bool on) = 0;
    virtual bool IsStrikeOut() const = 0;
    /** Degrees counter-clockwise, stored in tenths. */
    virtual void SetEscapement(float degrees) = 0;
    virtual float GetEscapement() const = 0;
    /** A new font with this record and its own handle to come; owned by the caller. */
    virtual IFont* Clone() const = 0;
    virtual void CopyFrom(const IFont& font) = 0;
    /** Creates the handle when the record changed since; null when creation fails. */
    virtual HFONT GetHandle() const = 0;
    virtual ~IFont() = default;
};
