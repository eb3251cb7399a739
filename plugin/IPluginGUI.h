#pragma once
#include "core/IReadable.h"
#include "core/IWritable.h"
#include "plugin/IIdleHandler.h"

#include <cstdint>

class INotifier;
class IPluginContext;

/** Editor size in pixels. */
struct SPluginGUISize
{
    int32_t width;
    int32_t height;
};

/**
 * The per-instance GUI object as the plug-in core sees it: the editor
 * adapter drives it from the host's editor calls, and its state is the
 * "GUI" record of the effect's state document. Host GUI thread.
 *
 * OnIdle (IIdleHandler) ends every host idle call (effEditIdle). A Linux
 * host dispatches none of the editor's window messages, so the GUI object
 * runs the window layer's bounded idle pass there (RunHostIdle of the
 * platform: the editor's timers, posted commands and paints); it never
 * waits and costs next to nothing when nothing is pending.
 */
class IPluginGUI : public virtual IIdleHandler, public virtual IWritable, public virtual IReadable
{
public:
    /** Binds the editor to the instance's shared parts; null unbinds it. */
    virtual void SetContext(IPluginContext* context) = 0;
    /** Creates the editor inside the host's window; false when no editor window exists afterwards. */
    virtual bool Open(void* parent) = 0;
    virtual void Close() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    /** Invalidates the whole editor so that everything repaints. */
    virtual void RedrawAll() = 0;
    /** The editor's size; before it opens, the size it would open at. */
    virtual SPluginGUISize* GetSize(SPluginGUISize* size) = 0;
    virtual const char* GetName() const = 0;
    /** Notified when the editor's size changed. */
    virtual INotifier* GetSizeNotifier() = 0;
    virtual INotifier* GetChangeNotifier() = 0;
};
