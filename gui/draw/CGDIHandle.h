#pragma once

#include "platform/WinGdi.h"

#include <cstdint>

namespace gui_detail
{
struct SharedRecord;
}

/** A shared handle for any GDI object (cursors above all); the object goes with the last share. */
class CGDIHandle
{
public:
    /** Starts a new record owning the handle (null allowed). */
    explicit CGDIHandle(HGDIOBJ handle = nullptr);
    CGDIHandle(const CGDIHandle&) = delete;
    CGDIHandle& operator=(const CGDIHandle&) = delete;
    virtual ~CGDIHandle();

    HGDIOBJ GetHandle() const;
    /** A new share owned by the caller, or a new empty handle when this one has no record. */
    CGDIHandle* Clone() const;
    /** Releases the current share and starts a new record with the handle; returns it. */
    HGDIOBJ Attach(HGDIOBJ handle);
    /** Takes the handle out of the record (every clone then sees null), releases this share and returns
     * the handle, now owned by the caller. */
    HGDIOBJ Detach();
    int32_t GetShareCount() const;

private:
    explicit CGDIHandle(gui_detail::SharedRecord* record);

    gui_detail::SharedRecord* m_record = nullptr;
};
