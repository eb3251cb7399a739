#pragma once

#include "core/TMemberCallback.h"
#include "gui/draw/CImageListDrawable.h"
#include "gui/widgets/CActionLink.h"
#include "gui/widgets/CImageButtonBase.h"

/**
 * A push button that runs an editor action when it is let go over the
 * widget (or when Return or Space is released). Its window is enabled
 * exactly while the action is: an action that offers an enabled state
 * (IBoolValue) is followed through its notifier; one that offers none
 * counts as always enabled. One image per state (ImageState): entry s is
 * the image of state s. GUI thread only.
 */
class CImageActionButton : public CImageButtonBase, private IFrameSource
{
public:
    /** `fallback` runs until another action is bound through the link; not owned. */
    explicit CImageActionButton(IAction* fallback);
    ~CImageActionButton() override;

    /** Takes the size of the normal state's image; (0, 0) without one. */
    void UpdateSizeFromImage();

    /** The images, one per state. */
    CImageFrames& GetImages() { return m_drawable.GetImages(); }
    CActionLink& GetActionLink() { return m_link; }
    /** The image shown: the state. */
    float GetFrame() const override { return static_cast<float>(GetImageState()); }

protected:
    void OnRelease(bool commit) override;

private:
    void OnActionChanging();
    void OnActionChanged();
    void UpdateEnabled();

    CActionLink m_link;
    CImageListDrawable m_drawable;
    /** Subscribed to the bound action's enabled state, when it has one. */
    IListener* m_enabledListener = nullptr;
    TMemberCallback<CImageActionButton> m_changingCallback{this, &CImageActionButton::OnActionChanging};
    TMemberCallback<CImageActionButton> m_changedCallback{this, &CImageActionButton::OnActionChanged};
};
