#pragma once

class INotifier;

/** An object whose value changes are notified. */
class IObservable
{
public:
    static constexpr const char* INTERFACE_ID = "{DC3A7CEB-F679-4717-9E05-43AA308C0208}";

    /** The notifier of value changes. */
    virtual INotifier* GetChangeNotifier() = 0;
    virtual ~IObservable() = default;
};
