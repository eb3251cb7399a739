/*
 * Shares one GDI object among several handle objects through a counted record. Clone adds a share,
 * while Attach moves only this object to a new record and leaves the other clones on the old one.
 */
#include "gui/draw/CGDIHandle.h"

#include "gui/draw/detail/SharedRecord.h"

using gui_detail::SharedRecord;

CGDIHandle::CGDIHandle(HGDIOBJ handle) : m_record(new SharedRecord(handle)) {}

CGDIHandle::CGDIHandle(SharedRecord* record) : m_record(SharedRecord::Share(record)) {}

CGDIHandle::~CGDIHandle()
{
    SharedRecord::Release(m_record);
}

HGDIOBJ CGDIHandle::GetHandle() const
{
    return m_record != nullptr ? m_record->handle.load() : nullptr;
}

CGDIHandle* CGDIHandle::Clone() const
{
    if (m_record == nullptr)
    {
        // The cast picks the handle constructor; a bare nullptr would also fit the record
        // constructor.
        return new CGDIHandle(static_cast<HGDIOBJ>(nullptr));
    }
    return new CGDIHandle(m_record);
}

HGDIOBJ CGDIHandle::Attach(HGDIOBJ handle)
{
    SharedRecord::Release(m_record);
    m_record = new SharedRecord(handle);
    return handle;
}

HGDIOBJ CGDIHandle::Detach()
{
    if (m_record == nullptr)
    {
        return nullptr;
    }
    // Emptied before the release, so that dropping the last share cannot delete the object the
    // caller now owns.
    HGDIOBJ handle = m_record->handle.exchange(nullptr);
    SharedRecord::Release(m_record);
    m_record = nullptr;
    return handle;
}

int32_t CGDIHandle::GetShareCount() const
{
    return m_record != nullptr ? m_record->count.load() : 0;
}
