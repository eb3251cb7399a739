#pragma once

#include "gui/types/GUITypes.h"

class IGUIDrawContext;

/** A copy-by-reference object: clones share one record and its GDI object. */
class IShared
{
public:
    /** A new object on the same record, owned by the caller; null when allocation fails. */
    virtual IShared* Clone() const = 0;
    /** The shared record, compared by identity only. */
    virtual const void* GetSharedData() const = 0;
    virtual int32_t GetShareCount() const = 0;
    virtual ~IShared() = default;
};

/** A bitmap the drawing layer can select into a context. */
class IGUIBitmap
{
public:
    virtual HBITMAP GetHandle() const = 0;
    /** (0, 0) when there is no bitmap. */
    virtual SGUISize GetSize() const = 0;
    virtual int32_t GetBitsPerPixel() const = 0;
    /** The pixel memory of a DIB section, null for any other bitmap. */
    virtual void* GetBits() const = 0;
    /** A new memory context with this bitmap selected, owned by the caller and deleted before the bitmap. */
    virtual IGUIDrawContext* CreateDrawContext(const IGUIDrawContext* reference) const = 0;
    /** A new share of the same pixels, owned by the caller; null when allocation fails. */
    virtual IGUIBitmap* Clone() const = 0;
    virtual ~IGUIBitmap() = default;
};
