#pragma once

#include "core/CTextString.h"

#include <cstdint>

class CGUIResources;
class IGUIBitmap;
class IMessageLog;

/**
 * Skin image and mask files as a skin names them: looked up inside the skin's
 * folder tree (exactly, then without regard to letter case), fetched through
 * the resource cache, and reported to the skin's parse log when they cannot
 * be used. A skin never gets a null image: a missing or unreadable file
 * becomes a visible placeholder.
 */
class CSkinImageFiles
{
public:
    /** The log (not owned, may be null) receives one error line per file that cannot be used. */
    CSkinImageFiles(const char* skinFolder, CGUIResources& resources, IMessageLog* log);

    /**
     * The file a skin-relative name stands for. False for names that are
     * absolute, climb out of the folder with "..", or name no regular file.
     */
    bool Resolve(const char* name, CTextString& path) const;

    /**
     * The image as a new share owned by the caller, alpha-masked when a mask
     * name is given. A mask that cannot be used is reported and the plain
     * image used; an image that cannot be used is reported and replaced by
     * the placeholder.
     */
    IGUIBitmap* GetImage(const char* name, const char* maskName = nullptr);

    /**
     * Expands an indexed name such as "knob%d.bmp" when it holds exactly one
     * bounded integer conversion; otherwise reports it and returns false.
     */
    bool FormatImageName(const char* pattern, int32_t index, CTextString& name);

    /** A new 16 × 16 magenta and black checkerboard, opaque also when blended (alpha 255). */
    static IGUIBitmap* CreatePlaceholder();

private:
    void Report(const char* text, const char* name);

    CTextString m_folder;
    CGUIResources& m_resources;
    IMessageLog* m_log;
};
