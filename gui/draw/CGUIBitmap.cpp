/*
 * Wraps bitmap handles in counted records and answers questions about them by asking GDI each
 * time. Clones share a record, so they see the same handle. The derived classes differ in where
 * the handle comes from: a drawing context's current bitmap, a new DIB section or a new compatible
 * bitmap. Creation with a zero side yields an object with a null handle, for which the queries
 * fall back to empty results.
 */
#include "gui/draw/CGUIBitmap.h"

#include "gui/draw/CGUIDrawContext.h"
#include "gui/draw/detail/SharedRecord.h"

#include <cstring>

using gui_detail::SharedRecord;

namespace
{
bool ReadBitmap(HBITMAP handle, BITMAP& description)
{
    return handle != nullptr && GetObjectA(handle, sizeof(BITMAP), &description) != 0;
}
} // namespace

CGUIBitmap::CGUIBitmap(HBITMAP handle) : m_record(new SharedRecord(handle)) {}

CGUIBitmap::CGUIBitmap(SharedRecord* record) : m_record(SharedRecord::Share(record)) {}

CGUIBitmap::~CGUIBitmap()
{
    SharedRecord::Release(m_record);
}

HBITMAP CGUIBitmap::GetHandle() const
{
    return m_record != nullptr ? static_cast<HBITMAP>(m_record->handle.load()) : nullptr;
}

SGUISize CGUIBitmap::GetSize() const
{
    BITMAP description;
    if (!ReadBitmap(GetHandle(), description))
    {
        return SGUISize{};
    }
    return SGUISize{description.bmWidth, description.bmHeight};
}

int32_t CGUIBitmap::GetBitsPerPixel() const
{
    BITMAP description;
    return ReadBitmap(GetHandle(), description) ? description.bmBitsPixel : 0;
}

void* CGUIBitmap::GetBits() const
{
    BITMAP description;
    // GDI reports a bits pointer only for DIB sections; for a device-dependent bitmap this is
    // null, which sends drawing contexts down their GDI path.
    return ReadBitmap(GetHandle(), description) ? description.bmBits : nullptr;
}

IGUIDrawContext* CGUIBitmap::CreateDrawContext(const IGUIDrawContext* reference) const
{
    // The caller owns the context. This bitmap's handle stays selected in it until the context
    // goes, and GDI lets a bitmap be selected into only one DC at a time.
    return new CGUIMemoryDrawContext(reference, const_cast<CGUIBitmap*>(this));
}

CGUIBitmap* CGUIBitmap::Clone() const
{
    if (m_record == nullptr)
    {
        return new CGUIBitmap(static_cast<HBITMAP>(nullptr));
    }
    return new CGUIBitmap(m_record);
}

const void* CGUIBitmap::GetSharedData() const
{
    // The record's address serves as identity: it is equal for clones and changes after Attach.
    return m_record;
}

int32_t CGUIBitmap::GetShareCount() const
{
    return m_record != nullptr ? m_record->count.load() : 0;
}

void CGUIBitmap::Attach(HBITMAP handle)
{
    SharedRecord::Release(m_record);
    m_record = new SharedRecord(handle);
}

HBITMAP CGUIBitmap::Detach()
{
    return nullptr;
}

HBITMAP CGUIBitmapView::Detach()
{
    if (m_record == nullptr)
    {
        return nullptr;
    }
    // Must run before the view is deleted or attached to another handle, because releasing a
    // record that still holds the handle would delete a bitmap the view does not own. The emptied
    // record stays in place for the later release.
    return static_cast<HBITMAP>(m_record->handle.exchange(nullptr));
}

HBITMAP CGUIDIBSection::CreateSection(const SGUISize& size, int32_t bitsPerPixel)
{
    if (size.width == 0 || size.height == 0)
    {
        return nullptr;
    }
    BITMAPINFO info;
    std::memset(&info, 0, sizeof(info));
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.width;
    // A positive height is what makes the rows bottom-up.
    info.bmiHeader.biHeight = size.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The local `bits` is only an output GDI fills; GetBits later obtains the same address from
    // the handle.
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

CGUIDIBSection::CGUIDIBSection(const SGUISize& size, int32_t bitsPerPixel)
    : CGUIBitmap(CreateSection(size, bitsPerPixel)), m_bitsPerPixel(bitsPerPixel)
{
}

int32_t CGUIDIBSection::GetBitsPerPixel() const
{
    if (GetHandle() != nullptr)
    {
        // The qualified call reaches the base query instead of recursing. The stored depth is
        // refreshed while a handle exists and answers alone otherwise: a 0 x 10 section requested
        // with 24 bits reports 24.
        m_bitsPerPixel = CGUIBitmap::GetBitsPerPixel();
    }
    return m_bitsPerPixel;
}

namespace
{
HBITMAP CreateCompatible(const IGUIDrawContext* reference, const SGUISize& size)
{
    if (size.width == 0 || size.height == 0)
    {
        return nullptr;
    }
    if (reference != nullptr)
    {
        // The result follows the reference's DC, so the same size can give another format for
        // another context.
        return CreateCompatibleBitmap(reference->GetHDC(), size.width, size.height);
    }
    HDC screen = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size.width, size.height);
    DeleteDC(screen);
    return bitmap;
}
} // namespace

CGUICompatibleBitmap::CGUICompatibleBitmap(const IGUIDrawContext* reference, const SGUISize& size)
    : CGUIBitmap(CreateCompatible(reference, size))
{
}
