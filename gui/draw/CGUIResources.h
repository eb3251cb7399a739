#pragma once

#include "core/CTextString.h"
#include "gui/draw/IGUIBitmap.h"

#include <map>
#include <mutex>
#include <string>

class CGDIHandle;
class CGUIBitmap;

/**
 * The process-wide cache of skin bitmaps and cursor files: each file is
 * decoded once and handed out as shares; an image with a mask file is
 * masked once per pair (key: path, "<+>", mask path). Keys are exact and
 * case-sensitive. Editors
 * of several plug-in instances may build their skins on different threads at
 * once, so every operation holds the cache's lock; the shares it hands out
 * count atomically.
 */
class CGUIResources
{
public:
    /** The process-wide cache, made on first use and emptied at exit. */
    static CGUIResources& GetInstance();

    CGUIResources() = default;
    CGUIResources(const CGUIResources&) = delete;
    CGUIResources& operator=(const CGUIResources&) = delete;
    /** Releases every cached share. */
    ~CGUIResources();

    /** A new share owned by the caller, or null for an empty path or a file that does not load (not cached).
     */
    IGUIBitmap* GetBitmap(const char* path, bool asDIBSection = false);
    /**
     * The image premultiplied by the mask's luminance, as a new share, or null
     * when the image does not load. Without a mask (empty path, or one that
     * does not load) the plain image; either way cached under the pair's key.
     */
    IGUIBitmap* GetMaskedBitmap(const char* path, const char* maskPath);
    /**
     * A new share of the cursor file's cursor (caller owns), or null when it does not load (not cached).
     * A file that several windows of a skin show is decoded once.
     */
    CGDIHandle* GetCursor(const char* path);
    /**
     * Drops every entry whose bitmap or cursor only the cache holds (a bitmap under one key or several);
     * every entry with `force`.
     */
    void Purge(bool force);

    /** Bitmaps and cursors. */
    int32_t GetEntryCount();
    bool HasEntry(const char* key);

    /** A new bitmap of a BMP file (caller owns), or null. */
    static CGUIBitmap* LoadBitmapFile(const char* path, bool asDIBSection);
    static CGDIHandle* LoadCursorFile(const char* path);
    /** Index 0..12 as the skins' "system::" names; null outside. */
    static CGDIHandle* LoadSystemCursor(int32_t index);

private:
    IGUIBitmap* GetBitmapLocked(const char* path, bool asDIBSection);

    std::recursive_mutex m_lock;
    std::map<std::string, IGUIBitmap*> m_entries;
    std::map<std::string, CGDIHandle*> m_cursors;
};
