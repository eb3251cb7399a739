#pragma once

#include "gui/draw/CGDIHandle.h"
#include "gui/window/CGUICursor.h"

#include <memory>

/**
 * A cursor that holds a share of the handle it shows, so that a window's
 * copy keeps a cursor loaded from a skin's file alive after the skin's own
 * reference went.
 */
class CSharedCursor : public CGUICursor
{
public:
    /** Takes the share. */
    explicit CSharedCursor(CGDIHandle* share)
        : CGUICursor(static_cast<HCURSOR>(share->GetHandle())), m_share(share)
    {
    }
    CGUICursor* Clone() const override { return new CSharedCursor(m_share->Clone()); }

private:
    std::unique_ptr<CGDIHandle> m_share;
};
