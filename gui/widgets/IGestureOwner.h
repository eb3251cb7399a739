#pragma once

/**
 * A widget's mouse or keyboard handler that may hold an edit gesture open
 * (a drag, a held button or key). A widget that goes ends the gestures its
 * handlers hold while they can still reach its controls
 * (CDrawableWidget::DetachParts): each ends where its value is, without an
 * effect of its own (no step, no release value), and only a gesture the
 * handler opened itself.
 */
class IGestureOwner
{
public:
    virtual void EndGesture() = 0;

protected:
    ~IGestureOwner() = default;
};
