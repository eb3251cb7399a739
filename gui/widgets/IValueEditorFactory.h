#pragma once

class IGUIWindow;
class IParam;

/**
 * Makes the small window in which a user types a parameter's value (the
 * value edit box). The drag and key handlers of the parameter widgets ask
 * their control's factory when a double click or "e" asks for one; without
 * a factory nothing opens.
 */
class IValueEditorFactory
{
public:
    /**
     * A new editor for the parameter, not yet created; the caller owns it,
     * creates it with the widget as parent, places and shows it. Null when
     * there is none to make.
     */
    virtual IGUIWindow* CreateValueEditor(IParam* parameter) = 0;
    virtual ~IValueEditorFactory() = default;
};
