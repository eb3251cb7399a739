#pragma once

class INotifier;

/** An object with a name and a comment whose changes are notified. */
class INamedObject
{
public:
    /** Never null: "" when the text is empty. */
    virtual const char* GetName() const = 0;
    /** Never null: "" when the text is empty. */
    virtual const char* GetComment() const = 0;
    virtual INotifier* GetChangeNotifier() = 0;
    virtual ~INamedObject() = default;
};
