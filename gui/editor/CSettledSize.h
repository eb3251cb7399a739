#pragma once

#include "core/CListenerList.h"
#include "core/TMemberCallback.h"
#include "gui/types/GUITypes.h"

#include <cstdint>

class IGUIWindow;

/**
 * Tells of a window's size once it has settled: not of the sizes the window
 * passes through while it is being created (a skin build sizes it several
 * times), but once the creation is over, and then at each change. A size is
 * told only when it differs from the one told last. GUI thread.
 */
class CSettledSize
{
public:
    /** Follows `window`, which outlives it (or is let go of first, Detach). */
    explicit CSettledSize(IGUIWindow& window);
    CSettledSize(const CSettledSize&) = delete;
    CSettledSize& operator=(const CSettledSize&) = delete;
    ~CSettledSize() { Detach(); }

    INotifier* GetNotifier() { return &m_notifier; }
    /** A creation of the window begins: its sizes are not settled until it ends. */
    void BeginCreation() { ++m_creating; }
    /** A creation ended: its size is told when it differs from the one told last. */
    void EndCreation();
    /** Stops following the window. */
    void Detach();

private:
    void OnSizeChanged();
    void Tell();

    IGUIWindow* m_window;
    CListenerList m_notifier;
    TMemberCallback<CSettledSize> m_sizeCallback{this, &CSettledSize::OnSizeChanged};
    SGUISize m_told;
    /** Creations under way. */
    int32_t m_creating = 0;
};
