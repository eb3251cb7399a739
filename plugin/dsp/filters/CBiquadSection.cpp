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
 *   v1 = f1 s1 + f2 (x - s2),  v2 = s2 + f2 s1 + f3 (x - s2),
 *   s1' = 2 v1 - s1,  s2' = 2 v2 - s2,  y = m0 x + m1 v1 + m2 v2,
 * with f1 = 1 / (1 + g (g + k)), f2 = g f1, f3 = g f2. Its state matrix M
 * has M^T M = I - 4 g k f1^2 v v^T with v = (1, -g): a 2-norm of at most 1
 * for every g > 0 and k >= 0, which is what makes the state safe to carry
 * over any change.
 */
bool StateToOutputs(const double c[5], double t[2][2])
{
    // 1 + a1 + a2 and 1 - a1 + a2 of the usual 1 + a1 z^-1 + a2 z^-2 (a1 = -c3, a2 = -c4): stable exactly
    // when both are positive and a2 < 1. With them g^2 = plus / minus and 1 + g (g + k) = 4 / minus.
    const double plus = 1.0 - c[3] - c[4];
    const double minus = 1.0 + c[3] - c[4];
    if (!(plus > 0.0 && minus > 0.0 && c[4] > -1.0))
    {
        return false;
    }
    const double overMinus = 1.0 / minus;
    const double overPlus = 1.0 / plus;
    const double g = std::sqrt(plus * overMinus);
    const double overG = g * minus * overPlus;
    // The numerator b0 + b1 z^-1 + b2 z^-2 as the form's mix of input, band pass and low pass.
    const double m0 = (c[0] - c[1] + c[2]) * overMinus;
    const double m2 = (c[0] + c[1] + c[2]) * overPlus - m0;
    const double m1 = 2.0 * ((c[0] - c[2]) - m0 * (1.0 + c[4])) * overMinus * overG;
    const double f1 = 0.25 * minus;
    const double f2 = g * f1;
    const double f3 = 0.25 * plus;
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
 * The least-norm inverse of a 2x2 matrix, (A^T A + d I)^-1 A^T, damped where A
 * is (nearly) singular: a direction that hardly shows in A's image gets no
 * more than its share, so nothing is amplified beyond what A holds.
 */
void LeastNormInverse(const double a[2][2], double inverse[2][2])
{
    double n00 = a[0][0] * a[0][0] + a[1][0] * a[1][0];
    const double n01 = a[0][0] * a[0][1] + a[1][0] * a[1][1];
    double n11 = a[0][1] * a[0][1] + a[1][1] * a[1][1];
    const double damping = (n00 + n11) * 1e-14 + 1e-300;
    n00 += damping;
    n11 += damping;
    const double overDet = 1.0 / (n00 * n11 - n01 * n01);
    // (N^-1) A^T with N^-1 = [[n11, -n01], [-n01, n00]] / det.
    inverse[0][0] = (n11 * a[0][0] - n01 * a[0][1]) * overDet;
    inverse[0][1] = (n11 * a[1][0] - n01 * a[1][1]) * overDet;
    inverse[1][0] = (n00 * a[0][1] - n01 * a[0][0]) * overDet;
    inverse[1][1] = (n00 * a[1][1] - n01 * a[1][0]) * overDet;
}
} // namespace

void CBiquadSection::Retune(double c0, double c1, double c2, double c3, double c4)
{
    if (c0 == m_c0 && c1 == m_c1 && c2 == m_c2 && c3 == m_c3 && c4 == m_c4)
    {
        return;
    }
    const bool atRest = m_x1 == 0.0 && m_x2 == 0.0 && m_y1 == 0.0 && m_y2 == 0.0;
    const double from[5] = {m_c0, m_c1, m_c2, m_c3, m_c4};
    const double to[5] = {c0, c1, c2, c3, c4};
    // Under moving parameters every change follows the last one: its map is the one this change starts from.
    double before[2][2] = {{m_map[0][0], m_map[0][1]}, {m_map[1][0], m_map[1][1]}};
    const bool haveBefore = !atRest && (m_mapValid || StateToOutputs(from, before));
    SetCoefficients(c0, c1, c2, c3, c4);
    if (atRest)
    {
        return;
    }
    double after[2][2];
    if (!StateToOutputs(to, after))
    {
        return;
    }
    for (int i = 0; i < 2; ++i)
    {
        for (int j = 0; j < 2; ++j)
        {
            m_map[i][j] = after[i][j];
        }
    }
    m_mapValid = true;
    if (!haveBefore)
    {
        return;
    }

    // Everything up to the last two products depends on the coefficients alone, so it is worked out while
    // the section's last sample is still under way. The kept past is z = (x1, x2, y1, y2).
    // The old filter's next two outputs without input, from z.
    const double next[4] = {from[1], from[2], from[3], from[4]};
    const double old[2][4] = {
        {next[0], next[1], next[2], next[3]},
        {from[2] + from[3] * next[0], from[3] * next[1], from[4] + from[3] * next[2], from[3] * next[3]}};
    // Its internal state, and the same state's next two outputs under the new coefficients.
    double inverse[2][2];
    LeastNormInverse(before, inverse);
    double across[2][2];
    for (int i = 0; i < 2; ++i)
    {
        for (int j = 0; j < 2; ++j)
        {
            across[i][j] = after[i][0] * inverse[0][j] + after[i][1] * inverse[1][j];
        }
    }
    // As the two values a direct form carries forward: y0 and y1 - c3 y0.
    const double carry[2][2] = {{across[0][0], across[0][1]},
                                {across[1][0] - c3 * across[0][0], across[1][1] - c3 * across[0][1]}};
    // The past closest to z that carries them: z + N^T (N N^T)^-1 (carried - N z), where N maps the past
    // to what the new coefficients carry forward; the residual is (carry old - N) z.
    const double n[2][4] = {{c1, c2, c3, c4}, {c2, 0.0, c4, 0.0}};
    double residual[2][4];
    for (int i = 0; i < 2; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            residual[i][j] = carry[i][0] * old[0][j] + carry[i][1] * old[1][j] - n[i][j];
        }
    }
    double g00 = c1 * c1 + c2 * c2 + c3 * c3 + c4 * c4;
    const double g01 = c1 * c2 + c3 * c4;
    double g11 = c2 * c2 + c4 * c4;
    const double damping = (g00 + g11) * 1e-14 + 1e-300;
    g00 += damping;
    g11 += damping;
    const double overDet = 1.0 / (g00 * g11 - g01 * g01);
    double correction[4][2];
    for (int j = 0; j < 4; ++j)
    {
        correction[j][0] = (n[0][j] * g11 - n[1][j] * g01) * overDet;
        correction[j][1] = (n[1][j] * g00 - n[0][j] * g01) * overDet;
    }

    double z[4] = {m_x1, m_x2, m_y1, m_y2};
    const double r0 =
        residual[0][0] * z[0] + residual[0][1] * z[1] + residual[0][2] * z[2] + residual[0][3] * z[3];
    const double r1 =
        residual[1][0] * z[0] + residual[1][1] * z[1] + residual[1][2] * z[2] + residual[1][3] * z[3];
    for (int j = 0; j < 4; ++j)
    {
        z[j] += correction[j][0] * r0 + correction[j][1] * r1;
    }
    if (std::isfinite(z[0] + z[1] + z[2] + z[3]))
    {
        SetState(z[0], z[1], z[2], z[3]);
    }
}
