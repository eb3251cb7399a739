#pragma once

namespace skinart
{
inline constexpr double kPi = 3.14159265358979323846;

double Distance(double x, double y, double cx, double cy);
/** The angle of (x, y) around the centre, 0 straight up, growing clockwise, in -pi..pi. */
double Bearing(double x, double y, double cx, double cy);
/**
 * Whether (x, y) lies in a rounded box: within `radius` of the rectangle from (x0, y0) to (x1, y1), the
 * centres of its corner circles.
 */
bool InRoundedBox(double x, double y, double x0, double y0, double x1, double y1, double radius);
/** Whether (x, y) lies within `half` of the segment from a to b. */
bool NearSegment(double x, double y, double ax, double ay, double bx, double by, double half);
} // namespace skinart
