#pragma once

// Fonts through FreeType and fontconfig, the one place that includes them:
// a LOGFONTA becomes an installed (or privately added) font file at a pixel
// size, and decoded text (TextEncoding.h) becomes positioned glyph coverage.

#include "platform/WinGdi.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wm
{
namespace detail
{

/** Vertical metrics of a font at its size, in pixels. */
struct FontMetrics
{
    int ascent = 0;
    int descent = 0;
    int height = 0;
    /** Below the baseline (positive down) and thick, for underlines. */
    int underlinePosition = 1;
    int underlineThickness = 1;
};

/** Coverage of one glyph pixel at a surface point (relative to the text's pen origin). */
using CoverageSink = std::function<void(int64_t x, int64_t y, uint32_t coverage)>;

/**
 * The text functions' view of a font. Every call expects the GDI mutex
 * held: FreeType objects are not thread-safe.
 */
class CFontEngine
{
public:
    static CFontEngine& Get();

    /** False when no font file can be found at all. */
    bool Metrics(const LOGFONTA& font, FontMetrics* metrics);
    /** The advance of each character in whole pixels (unrotated). */
    bool Advances(const LOGFONTA& font, const char32_t* text, size_t length, std::vector<int>* advances);
    /**
     * Renders the text with its baseline origin at (x, y) in 26.6 fixed
     * point surface coordinates (y down), rotated by the font's escapement,
     * and hands every covered pixel to the sink. Returns the end of the pen.
     */
    bool Render(const LOGFONTA& font, const char32_t* text, size_t length, int64_t x26, int64_t y26,
                const CoverageSink& sink, int64_t* endX26, int64_t* endY26);

    /** Adds the faces of a font file privately; the number of faces. */
    int AddPrivateFile(const std::string& path);
    /** Forgets the faces added from a file; false when none were. */
    bool RemovePrivateFile(const std::string& path);
};

} // namespace detail
} // namespace wm
