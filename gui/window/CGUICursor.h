#pragma once

#include "platform/WinUser.h"

/** A cursor shown over a window. System cursors belong to the system and are never destroyed. */
class CGUICursor
{
public:
    explicit CGUICursor(HCURSOR handle) : m_handle(handle) {}
    virtual ~CGUICursor() = default;

    HCURSOR GetHandle() const { return m_handle; }
    void SetHandle(HCURSOR handle) { m_handle = handle; }
    /** A copy owned by the caller. */
    virtual CGUICursor* Clone() const { return new CGUICursor(m_handle); }

    /** A new cursor object for a system cursor (IDC_ value); the caller owns it. */
    static CGUICursor* LoadSystem(LPCSTR cursorId) { return new CGUICursor(LoadCursorA(nullptr, cursorId)); }

private:
    HCURSOR m_handle;
};
