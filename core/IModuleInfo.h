#pragma once

/**
 * The record that describes a module, or a whole product (the plug-in's
 * description, whose comment is the maker's web address): each getter
 * answers a text, or null when absent.
 */
class IModuleInfo
{
public:
    virtual const char* GetTitle() const = 0;
    virtual const char* GetVersion() const = 0;
    virtual const char* GetCredit() const = 0;
    virtual const char* GetComment() const = 0;
    virtual ~IModuleInfo() = default;
};
