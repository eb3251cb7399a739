#pragma once

class INotifier;
class IParamInfo;

/** The description of a surface z = f(x, y): its three axes. Axis changes are relayed to its own listeners.
 */
class ISurfaceInfo
{
public:
    /** Never null. */
    virtual const char* GetName() const = 0;
    /** Never null. */
    virtual const char* GetComment() const = 0;
    virtual IParamInfo* GetXInfo() = 0;
    virtual const IParamInfo* GetXInfo() const = 0;
    virtual IParamInfo* GetYInfo() = 0;
    virtual const IParamInfo* GetYInfo() const = 0;
    virtual IParamInfo* GetZInfo() = 0;
    virtual const IParamInfo* GetZInfo() const = 0;
    virtual INotifier* GetChangeNotifier() = 0;
    virtual ~ISurfaceInfo() = default;
};
