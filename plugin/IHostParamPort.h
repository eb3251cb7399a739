#pragma once

#include <cstdint>

/**
 * The host parameters as the plug-in side reaches them: by host index
 * (0 "Bypass", then the product's inputs, then its outputs), each value in
 * its description's own units. What the host records of a change (an edit
 * with its values) goes through here too, so a caller never converts to the
 * host's 0..1 nor calls the host itself. Any thread but the audio thread.
 */
class IHostParamPort
{
public:
    /**
     * The value the plug-in holds: an input as last set, an output as the
     * module reported it (which may lie outside the description's range);
     * 0 for an index that names no parameter.
     */
    virtual float GetUnitValue(int32_t index) const = 0;
    /** Sets parameter `index` from a value in its units; the host is not told. */
    virtual void SetUnitValue(int32_t index, float value) = 0;
    /** Sets it as SetUnitValue does, then tells the host the value it took, as automation. */
    virtual void AutomateUnitValue(int32_t index, float value) = 0;
    /** Tells the host that an edit of parameter `index` begins. */
    virtual void BeginEdit(int32_t index) = 0;
    /** Tells the host that the edit of parameter `index` ended. */
    virtual void EndEdit(int32_t index) = 0;
    /** Tells the host the current value of parameter `index` as automation, changing nothing. */
    virtual void Announce(int32_t index) = 0;

protected:
    ~IHostParamPort() = default;
};
