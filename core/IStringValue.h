#pragma once

class INotifier;

/** An observable text. */
class IStringValue
{
public:
    /** Never null. */
    virtual const char* GetValue() const = 0;
    virtual INotifier* GetChangeNotifier() = 0;
    virtual ~IStringValue() = default;
};
