#pragma once

/**
 * Working values of the biquad filters (single precision). As a step, the
 * frequency w0 (radians per sample) and the half bandwidth h are added, the
 * gains (A, or the shelves' root gain r) multiplied.
 */
struct PeakFilterValues
{
    float w0;
    float h;
    float a;

    void Advance(const PeakFilterValues& step)
    {
        w0 += step.w0;
        h += step.h;
        a *= step.a;
    }
    static PeakFilterValues Identity() { return {0.0f, 0.0f, 1.0f}; }
};

struct ShelfFilterValues
{
    float w0;
    float r;

    void Advance(const ShelfFilterValues& step)
    {
        w0 += step.w0;
        r *= step.r;
    }
    static ShelfFilterValues Identity() { return {0.0f, 1.0f}; }
};

struct PassFilterValues
{
    float w0;

    void Advance(const PassFilterValues& step) { w0 += step.w0; }
    static PassFilterValues Identity() { return {0.0f}; }
};
