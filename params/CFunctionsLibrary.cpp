/*
 * Evaluates the normalised curves through two helpers that take a base B, and the other functions
 * by direct formulas. The public pairs choose B = 2, 11, 101 or 1001; a larger base bends the
 * curve more strongly. The exponentials above base 2 then scale by about 1 / (B - 1) so that 1
 * maps to 1, while the logarithms need no scale. No state is shared, so calls may come in any
 * order.
 */
#include "params/CFunctionsLibrary.h"

#include <cmath>

namespace
{
// The divisions by (B - 1) of the normalised exponentials and the decibel
// factor are single-precision constants widened to double, so results match
// the documented curves bit for bit rather than the exact fractions.
const double kTenth = 0.1f;
const double kHundredth = 0.01f;
const double kThousandth = 0.001f;
const double kdBFactor = 0.05f;

double NormalisedExp(float x, double base)
{
    // base^x is formed as exp(x ln base), so the result runs from 0 at x = 0 to base - 1 at x = 1;
    // the caller scales it.
    return std::exp(static_cast<double>(x) * std::log(base)) - 1.0;
}

double NormalisedLog(float x, double base)
{
    // Below x = -1 / (base - 1), which is -0.1 for base 11, the logarithm's argument is negative
    // and the result is NaN.
    return std::log((base - 1.0) * static_cast<double>(x) + 1.0) / std::log(base);
}
} // namespace

float CFunctionsLibrary::Identity(float x)
{
    return x;
}

float CFunctionsLibrary::Square(float x)
{
    const double d = x;
    // The product of two floats fits a double exactly, so the only rounding is the one on return.
    return static_cast<float>(d * d);
}

float CFunctionsLibrary::SquareRoot(float x)
{
    return static_cast<float>(std::sqrt(static_cast<double>(x)));
}

float CFunctionsLibrary::Exp(float x)
{
    return static_cast<float>(std::exp(static_cast<double>(x)));
}

float CFunctionsLibrary::Log(float x)
{
    return static_cast<float>(std::log(static_cast<double>(x)));
}

float CFunctionsLibrary::NormExp(float x)
{
    // Base 2 already spans 0 to 1, so no factor is needed.
    return static_cast<float>(NormalisedExp(x, 2.0));
}

float CFunctionsLibrary::NormLog(float x)
{
    return static_cast<float>(NormalisedLog(x, 2.0));
}

float CFunctionsLibrary::NormExp1(float x)
{
    // For x = 0.5, 11^0.5 is about 3.317, giving 2.317 * 0.1 = 0.232; NormLog1 takes 0.232 back to
    // about 0.5.
    return static_cast<float>(NormalisedExp(x, 11.0) * kTenth);
}

float CFunctionsLibrary::NormLog1(float x)
{
    return static_cast<float>(NormalisedLog(x, 11.0));
}

float CFunctionsLibrary::NormExp2(float x)
{
    return static_cast<float>(NormalisedExp(x, 101.0) * kHundredth);
}

float CFunctionsLibrary::NormLog2(float x)
{
    return static_cast<float>(NormalisedLog(x, 101.0));
}

float CFunctionsLibrary::NormExp3(float x)
{
    return static_cast<float>(NormalisedExp(x, 1001.0) * kThousandth);
}

float CFunctionsLibrary::NormLog3(float x)
{
    return static_cast<float>(NormalisedLog(x, 1001.0));
}

float CFunctionsLibrary::TodB(float x)
{
    return static_cast<float>(20.0 * std::log10(static_cast<double>(x)));
}

float CFunctionsLibrary::FromdB(float x)
{
    // 20 dB gives the exponent 1 and so a factor of 10; minus infinity gives 0.
    return static_cast<float>(std::pow(10.0, static_cast<double>(x) * kdBFactor));
}

float CFunctionsLibrary::Average(float a, float b)
{
    // Adding in double keeps two very large floats from overflowing before they are halved.
    return static_cast<float>((static_cast<double>(a) + static_cast<double>(b)) * 0.5);
}

float CFunctionsLibrary::Max(float a, float b)
{
    // Equal operands return a, which shows only for zeros of different sign.
    return a < b ? b : a;
}

float CFunctionsLibrary::Min(float a, float b)
{
    return b < a ? b : a;
}

float CFunctionsLibrary::Sum(float a, float b)
{
    return static_cast<float>(static_cast<double>(a) + static_cast<double>(b));
}

float CFunctionsLibrary::Difference(float a, float b)
{
    return static_cast<float>(static_cast<double>(a) - static_cast<double>(b));
}

float CFunctionsLibrary::Product(float a, float b)
{
    return static_cast<float>(static_cast<double>(a) * static_cast<double>(b));
}

float CFunctionsLibrary::Division(float a, float b)
{
    return static_cast<float>(static_cast<double>(a) / static_cast<double>(b));
}

float CFunctionsLibrary::Module(float a, float b)
{
    const double da = a;
    const double db = b;
    // The squares of even the largest floats stay within double range, so only a result too large
    // for a float overflows. The vector (3, 4) gives 5.
    return static_cast<float>(std::sqrt(da * da + db * db));
}

float CFunctionsLibrary::Distance(float a, float b)
{
    return static_cast<float>(std::fabs(static_cast<double>(a) - static_cast<double>(b)));
}
