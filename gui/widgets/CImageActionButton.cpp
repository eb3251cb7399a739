/*
 * Ties a push button to whichever action its link holds. Before the link changes, the subscription
 * to the old action's enabled state is dropped; afterwards the new action's state is subscribed to
 * and copied to the window. A committed release executes the action the link holds at that moment.
 */
#include "gui/widgets/CImageActionButton.h"

#include "core/IBoolValue.h"
#include "core/INotifier.h"
#include "gui/widgets/ImageState.h"
#include "params/IAction.h"

namespace
{
IBoolValue* EnabledStateOf(IAction* action)
{
    // Null for a null action as well as for one without an enabled state.
    return dynamic_cast<IBoolValue*>(action);
}
} // namespace

CImageActionButton::CImageActionButton(IAction* fallback) : m_link(fallback), m_drawable(*this)
{
    m_link.GetAfterChangeNotifier()->AddListener(&m_changedCallback);
    m_link.GetBeforeChangeNotifier()->AddListener(&m_changingCallback);
    // Takes up the action the link already holds, without waiting for a change.
    OnActionChanged();
    SetDrawable(&m_drawable);
    m_drawable.GetImages().SetCount(ImageState::kCount);
}

CImageActionButton::~CImageActionButton()
{
    DetachParts();
    // Needs the link's current action to find the notifier it unsubscribes from.
    OnActionChanging();
    m_link.GetBeforeChangeNotifier()->RemoveListener(&m_changingCallback);
    m_link.GetAfterChangeNotifier()->RemoveListener(&m_changedCallback);
}

void CImageActionButton::UpdateSizeFromImage()
{
    SetSize(m_drawable.GetImages().GetImageSize(ImageState::Normal));
}

void CImageActionButton::OnRelease(bool commit)
{
    if (commit && m_link.GetAction() != nullptr)
    {
        m_link.GetAction()->Execute();
    }
}

void CImageActionButton::OnActionChanging()
{
    IBoolValue* enabled = EnabledStateOf(m_link.GetAction());
    if (enabled != nullptr && m_enabledListener != nullptr)
    {
        enabled->GetChangeNotifier()->RemoveListener(m_enabledListener, true);
    }
    delete m_enabledListener;
    // Cleared so that a second call, such as the destructor's, deletes nothing twice.
    m_enabledListener = nullptr;
}

void CImageActionButton::OnActionChanged()
{
    IBoolValue* enabled = EnabledStateOf(m_link.GetAction());
    if (enabled != nullptr)
    {
        m_enabledListener =
            BindMemberCallback(this, enabled->GetChangeNotifier(), &CImageActionButton::UpdateEnabled);
    }
    UpdateEnabled();
}

void CImageActionButton::UpdateEnabled()
{
    IBoolValue* enabled = EnabledStateOf(m_link.GetAction());
    SetEnabled(enabled == nullptr || enabled->GetValue());
}
