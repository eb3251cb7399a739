#pragma once

class INotifier;

/** Whether an edit gesture is running, and the notifiers of its start and end. */
class IChangeState
{
public:
    virtual INotifier* GetBeginChangeNotifier() = 0;
    virtual INotifier* GetEndChangeNotifier() = 0;
    virtual bool IsChanging() const = 0;
    virtual ~IChangeState() = default;
};
