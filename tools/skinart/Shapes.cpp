#include "Shapes.h"

#include <algorithm>
#include <cmath>

namespace skinart
{
double Distance(double x, double y, double cx, double cy)
{
    return std::hypot(x - cx, y - cy);
}

/** The angle of (x, y) around the centre, 0 straight up, growing clockwise, in -pi..pi. */
double Bearing(double x, double y, double cx, double cy)
{
    return std::atan2(x - cx, cy - y);
}

bool InRoundedBox(double x, double y, double x0, double y0, double x1, double y1, double radius)
{
    return Distance(x, y, std::min(std::max(x, x0), x1), std::min(std::max(y, y0), y1)) <= radius;
}

/** Whether (x, y) lies within `half` of the segment from a to b. */
bool NearSegment(double x, double y, double ax, double ay, double bx, double by, double half)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    const double t = std::min(std::max(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0), 1.0);
    return Distance(x, y, ax + t * dx, ay + t * dy) <= half;
}
} // namespace skinart
