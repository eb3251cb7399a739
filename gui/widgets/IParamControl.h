#pragma once

#include <cstdint>

class IParam;

/**
 * A widget's link to the one parameter it edits: positions (0..1, through
 * the control's value scale) written as values, and a fine mode that
 * multiplies the discrete positions (or divides continuous steps) by the
 * fine ratio. GUI thread only.
 */
class IParamControl
{
public:
    /** The interface a skin registers its drag controls under in the object registry. */
    static constexpr const char* INTERFACE_ID = "{CFD9D9EA-536D-46e0-A7C0-5064F1699180}";

    /** Not owned; null leaves the control without a parameter (edits do nothing). */
    virtual void SetParameter(IParam* parameter) = 0;
    /** Clamped to 0..1 and written as the scale's value for it. */
    virtual void SetPosition(float position) = 0;
    virtual void SetFineMode(bool fine) = 0;
    virtual bool IsFineMode() const = 0;
    /** A ratio of 0 or less is stored as 1. */
    virtual void SetFineRatio(int32_t ratio) = 0;
    virtual int32_t GetFineRatio() const = 0;
    /**
     * The parameter edited. Non-const, beside the const GetParameter of the
     * position's value object, which gives the parameter's read side.
     */
    virtual IParam* GetParameter() = 0;
    /** How many key steps a page key moves. */
    virtual float GetPageStep() const = 0;
    virtual ~IParamControl() = default;
};
