#pragma once

class IConstValueArray;

/**
 * A factory preset: input values in the module's input order and units, with
 * a name. A preset with a non-null tag is not offered as a program.
 */
class IPreset
{
public:
    virtual const void* GetTag() const = 0;
    virtual const char* GetName() const = 0;
    virtual const char* GetComment() const = 0;
    virtual const IConstValueArray& GetValues() const = 0;
    virtual ~IPreset() = default;
};
