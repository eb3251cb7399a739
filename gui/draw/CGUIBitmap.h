#pragma once

#include "gui/draw/IGUIBitmap.h"

namespace gui_detail
{
struct SharedRecord;
}

/**
 * A bitmap over any HBITMAP, shared by reference: clones hold the same record
 * and the bitmap is deleted with the last of them.
 */
class CGUIBitmap : public virtual IGUIBitmap, public virtual IShared
{
public:
    /** Takes ownership of the handle (null allowed). */
    explicit CGUIBitmap(HBITMAP handle = nullptr);
    CGUIBitmap(const CGUIBitmap&) = delete;
    CGUIBitmap& operator=(const CGUIBitmap&) = delete;
    ~CGUIBitmap() override;

    HBITMAP GetHandle() const override;
    SGUISize GetSize() const override;
    int32_t GetBitsPerPixel() const override;
    void* GetBits() const override;
    IGUIDrawContext* CreateDrawContext(const IGUIDrawContext* reference) const override;
    /** A new object on the same record, or a new empty bitmap when this one has none. */
    CGUIBitmap* Clone() const override;
    const void* GetSharedData() const override;
    int32_t GetShareCount() const override;

    /** Releases the current share and starts a new record with the handle. */
    void Attach(HBITMAP handle);
    /** An owning bitmap keeps its handle: null. */
    virtual HBITMAP Detach();

protected:
    /** Shares `record`. */
    explicit CGUIBitmap(gui_detail::SharedRecord* record);

    gui_detail::SharedRecord* m_record = nullptr;
};

/** The non-owning bitmap a drawing context keeps for GetBitmap: it is detached before it goes. */
class CGUIBitmapView : public CGUIBitmap
{
public:
    explicit CGUIBitmapView(HBITMAP handle) : CGUIBitmap(handle) {}
    /** Takes the handle out of the record (the record keeps null) and returns it. */
    HBITMAP Detach() override;
};

/** A DIB section (bottom-up rows, BI_RGB) of 16, 24 or 32 bits per pixel. */
class CGUIDIBSection : public CGUIBitmap
{
public:
    /** No bitmap when width or height is 0; the requested depth is still reported. */
    CGUIDIBSection(const SGUISize& size, int32_t bitsPerPixel);
    int32_t GetBitsPerPixel() const override;

    static HBITMAP CreateSection(const SGUISize& size, int32_t bitsPerPixel);

private:
    mutable int32_t m_bitsPerPixel;
};

/** A device-dependent bitmap compatible with the reference context (or the screen). */
class CGUICompatibleBitmap : public CGUIBitmap
{
public:
    CGUICompatibleBitmap(const IGUIDrawContext* reference, const SGUISize& size);
};
