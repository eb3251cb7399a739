#include "plugin/dsp/filters/CBiquadSection.h"

#include <cmath>

namespace
{
/**
 * The map from the state (s1, s2) of the trapezoidal state-variable form with
 * the response c0..c4 to that form's next two outputs without input. False
 * when the poles are not strictly inside the unit circle.
 *
 * The form (g = tan(w/2), damping k, outputs mixed by m0, m1, m2):
 *   v1 = a1 s1 + a2 (x - s2),  v2 = s2 + a2 s1 + a3 (x - s2),
 *   s1' = 2 v1 - s1,  s2' = 2 v2 - s2,  y = m0 x + m1 v1 + m2 v2,
 * with a1 = 1 / (1 + g (g + k)), a2 = g a1, a3 = g a2. Its state matrix has a
 * 2-norm of at most 1 for every g > 0 and k >= 0, which is what makes the
 * state safe to carry over any change.
 */
bool StateToOutputs(const double c[5], double t[2][2])
{
    // 1 + a1 z^-1 + a2 z^-2 in the usual signs; stable exactly when both sums and 1 - a2 are positive.
    const double a1 = -c[3];
    const double a2 = -c[4];
    const double plus = 1.0 + a1 + a2;
    const double minus = 1.0 - a1 + a2;
    if (!(plus > 0.0 && minus > 0.0 && a2 < 1.0))
    {
        return false;
    }
    const double g = std::sqrt(plus / minus);
    const double k = 2.0 * (1.0 - a2) / (g * minus);
    const double d = 1.0 + g * (g + k);
    // The numerator b0 + b1 z^-1 + b2 z^-2 as the form's mix of input, band pass and low pass.
    const double b0 = c[0] * d;
    const double b1 = c[1] * d;
    const double b2 = c[2] * d;
    const double m0 = (b0 - b1 + b2) * 0.25;
    const double m2 = (b0 + b1 + b2) / (4.0 * g * g) - m0;
    const double m1 = (b0 - b2) / (2.0 * g) - m0 * k;
    const double f1 = 1.0 / d;
    const double f2 = g * f1;
    const double f3 = g * f2;
    // Output weights of the state, then the state one sample later.
    const double p0 = m1 * f1 + m2 * f2;
    const double p1 = m2 * (1.0 - f3) - m1 * f2;
    const double s00 = 2.0 * f1 - 1.0;
    const double s01 = -2.0 * f2;
    const double s10 = 2.0 * f2;
    const double s11 = 1.0 - 2.0 * f3;
    t[0][0] = p0;
    t[0][1] = p1;
    t[1][0] = p0 * s00 + p1 * s10;
    t[1][1] = p0 * s01 + p1 * s11;
    return std::isfinite(t[0][0] + t[0][1] + t[1][0] + t[1][1]);
}

/**
 * The least-norm x with A x = y for a 2x2 A, damped where A is (nearly)
 * singular: a direction that hardly shows in y gets no more than its share,
 * so the result is never larger than what y holds.
 */
void SolveLeastNorm(const double a[2][2], const double y[2], double x[2])
{
    double n00 = a[0][0] * a[0][0] + a[1][0] * a[1][0];
    const double n01 = a[0][0] * a[0][1] + a[1][0] * a[1][1];
    double n11 = a[0][1] * a[0][1] + a[1][1] * a[1][1];
    const double damping = (n00 + n11) * 1e-14 + 1e-300;
    n00 += damping;
    n11 += damping;
    const double r0 = a[0][0] * y[0] + a[1][0] * y[1];
    const double r1 = a[0][1] * y[0] + a[1][1] * y[1];
    const double det = n00 * n11 - n01 * n01;
    x[0] = (n11 * r0 - n01 * r1) / det;
    x[1] = (n00 * r1 - n01 * r0) / det;
}
} // namespace

void CBiquadSection::Retune(double c0, double c1, double c2, double c3, double c4)
{
    const bool unchanged = c0 == m_c0 && c1 == m_c1 && c2 == m_c2 && c3 == m_c3 && c4 == m_c4;
    const bool atRest = m_x1 == 0.0 && m_x2 == 0.0 && m_y1 == 0.0 && m_y2 == 0.0;
    const double from[5] = {m_c0, m_c1, m_c2, m_c3, m_c4};
    const double to[5] = {c0, c1, c2, c3, c4};
    SetCoefficients(c0, c1, c2, c3, c4);
    double before[2][2];
    double after[2][2];
    if (unchanged || atRest || !StateToOutputs(from, before) || !StateToOutputs(to, after))
    {
        return;
    }
    // What the old filter would still play without input: its next two outputs, from the kept past.
    const double next = from[1] * m_x1 + from[2] * m_x2 + from[3] * m_y1 + from[4] * m_y2;
    const double outputs[2] = {next, from[2] * m_x1 + from[4] * m_y1 + from[3] * next};
    double state[2];
    SolveLeastNorm(before, outputs, state);
    // The same internal state under the new coefficients, as the two values a direct form carries forward.
    const double y0 = after[0][0] * state[0] + after[0][1] * state[1];
    const double y1 = after[1][0] * state[0] + after[1][1] * state[1];
    const double carried[2] = {y0, y1 - c3 * y0};
    // The past closest to the kept one that carries them: z + N^T (N N^T)^-1 (carried - N z), where N maps
    // (x1, x2, y1, y2) to what the new coefficients carry forward.
    const double n[2][4] = {{c1, c2, c3, c4}, {c2, 0.0, c4, 0.0}};
    double z[4] = {m_x1, m_x2, m_y1, m_y2};
    double residual[2] = {carried[0], carried[1]};
    double gram[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
    for (int i = 0; i < 2; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            residual[i] -= n[i][j] * z[j];
        }
        for (int k = 0; k < 2; ++k)
        {
            for (int j = 0; j < 4; ++j)
            {
                gram[i][k] += n[i][j] * n[k][j];
            }
        }
    }
    const double damping = (gram[0][0] + gram[1][1]) * 1e-14 + 1e-300;
    gram[0][0] += damping;
    gram[1][1] += damping;
    const double det = gram[0][0] * gram[1][1] - gram[0][1] * gram[1][0];
    const double l0 = (gram[1][1] * residual[0] - gram[0][1] * residual[1]) / det;
    const double l1 = (gram[0][0] * residual[1] - gram[1][0] * residual[0]) / det;
    for (int j = 0; j < 4; ++j)
    {
        z[j] += n[0][j] * l0 + n[1][j] * l1;
    }
    if (std::isfinite(z[0] + z[1] + z[2] + z[3]))
    {
        SetState(z[0], z[1], z[2], z[3]);
    }
}
