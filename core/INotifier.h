#pragma once

class IListener;

/** The subscription side of a listener list. Listeners are not owned. */
class INotifier
{
public:
    /** Appends an entry; duplicates and null are not checked. */
    virtual void AddListener(IListener* listener) = 0;
    /** Removes every entry of the listener; the listener itself is untouched. */
    virtual void RemoveListener(IListener* listener) = 0;
    /**
     * Removes every entry of `listener` (nothing when it is null); with `destroy`
     * the listener is then deleted and the reference set to null.
     */
    virtual void RemoveListener(IListener*& listener, bool destroy) = 0;
    virtual ~INotifier() = default;
};
