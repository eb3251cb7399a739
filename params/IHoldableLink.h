#pragma once

class CRestoredValues;

/**
 * A tie between parameters that the editor model holds through a restore:
 * its links, multi links and connections, and the ties of kinds it does not
 * know by name (an earlier generation's connection). Held, it propagates
 * nothing; released, an enabled one re-evaluates once and writes none of the
 * values the ending restore holds. Deleted through this interface by the
 * model that owns it.
 */
class IHoldableLink
{
public:
    virtual void SetHold(bool hold) = 0;
    virtual bool IsHeld() const = 0;
    /** While a restore ends: the values it holds (not owned); null otherwise. */
    virtual void SetRestoredValues(const CRestoredValues* restored) = 0;
    /** Clears the hold; an enabled one then re-evaluates once. */
    virtual void ReleaseHold() = 0;
    /** Leaves its parameters and forgets them (the model is being cleared). */
    virtual void Detach() = 0;
    virtual ~IHoldableLink() = default;
};

/**
 * The release of a tie that re-evaluates by being switched off and on: clears its `held` flag, and an enabled
 * tie is switched off and on once.
 */
template <class TTie> void ReleaseHoldBySwitching(TTie& tie, bool& held)
{
    if (!held)
    {
        return;
    }
    held = false;
    if (tie.IsEnabled())
    {
        tie.SetEnabled(false);
        tie.SetEnabled(true);
    }
}
