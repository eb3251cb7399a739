#pragma once

#include "platform/WinGdi.h"

#include <atomic>
#include <cstdint>

namespace gui_detail
{

/**
 * One GDI object shared by several owners. The count is atomic because the
 * process-wide resource cache hands out shares to editors that may open on
 * different threads; the GDI object goes with the last share.
 */
struct SharedRecord
{
    explicit SharedRecord(HGDIOBJ object) : handle(object) {}

    static SharedRecord* Share(SharedRecord* record)
    {
        if (record != nullptr)
        {
            record->count.fetch_add(1, std::memory_order_relaxed);
        }
        return record;
    }

    static void Release(SharedRecord* record)
    {
        if (record != nullptr && record->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            if (record->handle != nullptr)
            {
                DeleteObject(record->handle);
            }
            delete record;
        }
    }

    std::atomic<HGDIOBJ> handle;
    std::atomic<int32_t> count{1};
};

} // namespace gui_detail
