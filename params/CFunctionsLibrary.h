#pragma once

/**
 * The elementary functions of one and two values behind the function objects
 * (TParamFunction, T2ParamsFunction) and the response curves.
 *
 * Arguments and results are 32-bit floats; the arithmetic runs in double and
 * is rounded once on return. No function checks its domain: results follow
 * IEEE arithmetic (log of 0 is -inf, log or square root of a negative value
 * is NaN, an overflowing exponential is +inf). Every function is pure and may
 * be called from any thread, the audio thread included.
 */
class CFunctionsLibrary
{
public:
    static float Identity(float x);
    static float Square(float x);
    static float SquareRoot(float x);
    static float Exp(float x);
    static float Log(float x);

    /** (2^x - 1); inverse of NormLog. Maps 0 to 0 and 1 to 1. */
    static float NormExp(float x);
    /** ln(x + 1) / ln 2. */
    static float NormLog(float x);
    /** (11^x - 1) * 0.1. */
    static float NormExp1(float x);
    /** ln(10x + 1) / ln 11. */
    static float NormLog1(float x);
    /** (101^x - 1) * 0.01. */
    static float NormExp2(float x);
    /** ln(100x + 1) / ln 101. */
    static float NormLog2(float x);
    /** (1001^x - 1) * 0.001. */
    static float NormExp3(float x);
    /** ln(1000x + 1) / ln 1001. */
    static float NormLog3(float x);

    /** Gain factor to decibels: 20 * log10(x). */
    static float TodB(float x);
    /** Decibels to gain factor: 10^(x * 0.05). */
    static float FromdB(float x);

    static float Average(float a, float b);
    /** b when a < b, else a: a NaN in a wins, a NaN in b loses. */
    static float Max(float a, float b);
    /** b when b < a, else a: a NaN in a wins, a NaN in b loses. */
    static float Min(float a, float b);
    static float Sum(float a, float b);
    static float Difference(float a, float b);
    static float Product(float a, float b);
    static float Division(float a, float b);
    /** Length of the vector (a, b). */
    static float Module(float a, float b);
    /** |a - b|. */
    static float Distance(float a, float b);
};
