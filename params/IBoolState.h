#pragma once

class INotifier;

/** A switchable bool whose changes are notified (a reverse flag, a link's direction). */
class IBoolState
{
public:
    virtual void SetState(bool state) = 0;
    virtual bool GetState() const = 0;
    virtual INotifier* GetChangeNotifier() = 0;
    virtual ~IBoolState() = default;
};

/**
 * IBoolState for classes that also implement other interfaces with a
 * GetChangeNotifier of their own: the state's notifier is reached through
 * GetStateNotifier, so each interface keeps its own listener list.
 */
class CBoolStateBase : public IBoolState
{
public:
    INotifier* GetChangeNotifier() final { return GetStateNotifier(); }

protected:
    virtual INotifier* GetStateNotifier() = 0;
};
