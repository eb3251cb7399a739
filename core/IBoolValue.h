/*
 * Pairs a bool's current value with the notifier for its changes.
 */
#pragma once

class INotifier;

/** An observable bool. */
class IBoolValue
{
public:
    virtual bool GetValue() const = 0;
    virtual INotifier* GetChangeNotifier() = 0;
    virtual ~IBoolValue() = default;
};
