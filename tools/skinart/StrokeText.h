#pragma once

#include "CPicture.h"

#include <string>
#include <vector>

// Text drawn from strokes, for the words and numbers that a strip of frames shows (a note's name, a mode's
// name): the same lines on every machine, where a font file would differ from one to the next. The capitals
// the skins use, digits, "#", "-" and a small "x"; any other character is a space.
namespace skinart
{
/** How wide `text` is, in pixels, with capitals `capHeight` pixels tall. */
double StrokeTextWidth(const std::string& text, double capHeight);

/** Draws `text` from its left at `x`, standing on the baseline `y`, in strokes `stroke` pixels wide. */
void DrawStrokeText(CPicture& picture, double x, double y, const std::string& text, double capHeight,
                    double stroke, const SColour& ink);

/**
 * A strip of `width` × `height` frames, one a label, each centred on `backdrop` in `ink` with capitals
 * `capHeight` tall; every frame carries its index (CPicture::MarkFrame).
 */
CPicture LabelStrip(const std::vector<std::string>& labels, int width, int height, double capHeight,
                    const SColour& ink, const SColour& backdrop);
} // namespace skinart
