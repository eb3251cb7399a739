#pragma once

#include "core/CTextString.h"

#include <cstdint>

/**
 * The font files skins register for this process (private fonts, visible
 * to no other program), counted per file: the first Acquire adds the
 * file's fonts and the last Release removes them, so a file is registered
 * once however often its skins load, and stays while any loaded skin of any
 * instance uses it. Files are named as found on disk (exactly, then without
 * regard to case). Editors of several plug-in instances may load skins on
 * different threads: every operation holds the process-wide lock.
 */
class CSkinFonts
{
public:
    /**
     * Counts one more use of the font file at `path`; `file` becomes the
     * name to Release it by (the file as found on disk, or `path` when there
     * is none). False when the file holds no font that could be added; the
     * use is then not counted, and its Release does nothing.
     */
    static bool Acquire(const char* path, CTextString& file);
    /** Counts one use less; the last removes the file's fonts. Nothing for a file not acquired. */
    static void Release(const char* file);
    /** The uses counted for a file (0 when none). */
    static int32_t GetUseCount(const char* file);
};
