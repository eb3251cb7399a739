/*
 * Implements the rectangle helpers on half-open rectangles: left and top belong to the rectangle,
 * right and bottom do not. IsRectEmpty decides what counts as empty, and both the intersection and
 * the union build on it, storing an all-zero rectangle when nothing is left. A null pointer makes
 * a call return FALSE, except in IsRectEmpty, where null counts as empty. The functions share no
 * state.
 */
#include "platform/WinUser.h"

#include <algorithm>

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (rect == nullptr)
    {
        return FALSE;
    }
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect)
{
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL IsRectEmpty(const RECT* rect)
{
    return rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL IntersectRect(LPRECT result, const RECT* first, const RECT* second)
{
    if (result == nullptr || first == nullptr || second == nullptr)
    {
        return FALSE;
    }
    // Worked out in a local, so the result may be the same object as either input.
    RECT overlap{std::max(first->left, second->left), std::max(first->top, second->top),
                 std::min(first->right, second->right), std::min(first->bottom, second->bottom)};
    // Rectangles that merely touch do not overlap: spans 0 to 10 and 10 to 20 give left 10 and
    // right 10, which is empty.
    if (IsRectEmpty(&overlap))
    {
        SetRectEmpty(result);
        return FALSE;
    }
    *result = overlap;
    return TRUE;
}

BOOL UnionRect(LPRECT result, const RECT* first, const RECT* second)
{
    if (result == nullptr || first == nullptr || second == nullptr)
    {
        return FALSE;
    }
    bool firstEmpty = IsRectEmpty(first);
    bool secondEmpty = IsRectEmpty(second);
    if (firstEmpty && secondEmpty)
    {
        SetRectEmpty(result);
        return FALSE;
    }
    // An empty rectangle must not stretch the union, whatever coordinates it holds.
    if (firstEmpty)
    {
        *result = *second;
        return TRUE;
    }
    if (secondEmpty)
    {
        *result = *first;
        return TRUE;
    }
    *result = RECT{std::min(first->left, second->left), std::min(first->top, second->top),
                   std::max(first->right, second->right), std::max(first->bottom, second->bottom)};
    return TRUE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy)
{
    if (rect == nullptr)
    {
        return FALSE;
    }
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT point)
{
    return rect != nullptr && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}

BOOL EqualRect(const RECT* first, const RECT* second)
{
    return first != nullptr && second != nullptr && first->left == second->left &&
           first->top == second->top && first->right == second->right && first->bottom == second->bottom;
}
