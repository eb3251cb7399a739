#pragma once

#include "gui/types/GUITypes.h"
#include "gui/window/CGUIListenerSet.h"

class INotifier;
struct CGUIMessage;

typedef CGUIListenerSet<const SGUIPoint&> CGUIHoverListeners;
typedef CGUIListenerSet<CGUIMessage&> CGUIMessageListeners;

/** The notifiers of a window. */
class IGUIWindowEvents
{
public:
    virtual INotifier* GetVisibilityNotifier() = 0;
    virtual INotifier* GetDestroyNotifier() = 0;
    /** Called with the point (client coordinates) of each hover. */
    virtual CGUIHoverListeners& GetHoverListeners() = 0;
    /** Called with every message record after dispatch. */
    virtual CGUIMessageListeners& GetMessageListeners() = 0;
    virtual INotifier* GetSizeNotifier() = 0;
    virtual INotifier* GetMouseOverNotifier() = 0;
    virtual INotifier* GetFocusNotifier() = 0;
    virtual ~IGUIWindowEvents() = default;
};
