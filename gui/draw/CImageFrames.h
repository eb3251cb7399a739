#pragma once

#include "gui/types/GUITypes.h"

#include <memory>
#include <vector>

class IGUIBitmap;
class IGUIDrawContext;

/**
 * A list of images (states, positions or frames), each drawn opaque or
 * blended with a constant alpha over its premultiplied pixels, and each with
 * an optional hit-test mask. Slots may be empty; entries own shares of their
 * images.
 */
class CImageFrames
{
public:
    /** The grey a mask pixel must exceed to count as solid. */
    static constexpr float kHitThreshold = 0.2f;

    CImageFrames();
    CImageFrames(const CImageFrames&) = delete;
    CImageFrames& operator=(const CImageFrames&) = delete;
    ~CImageFrames();

    /** Entries from n on are deleted; new slots are empty. */
    void SetCount(int32_t count);
    int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }
    /** Stores an opaque entry with clones of image and mask; nothing for an index outside the list. */
    void SetImage(int32_t index, const IGUIBitmap& image, const IGUIBitmap* mask);
    /** The same with an entry blended at `alpha`. */
    void SetAlphaImage(int32_t index, const IGUIBitmap& image, const IGUIBitmap* mask, uint8_t alpha);
    /** (0, 0) for an index outside the list or an empty slot. */
    SGUISize GetImageSize(int32_t index) const;
    bool IsSameImage(int32_t first, int32_t second) const;
    /** The mask's grey above the threshold, or without a mask the image's rectangle. */
    bool HitTest(int32_t index, const SGUIPoint& point, const SGUIPoint& origin, float threshold) const;
    /** Blends the two images around the position; nothing below 0 or at or beyond the count. */
    void DrawCrossFade(const SGUIRect& part, float position, IGUIDrawContext& context,
                       const SGUIPoint& destination) const;

    /** Draws the part of entry `index` at the destination; false for an empty slot or an index outside. */
    bool DrawPart(int32_t index, IGUIDrawContext& context, const SGUIRect& part,
                  const SGUIPoint& destination) const;
    /**
     * Draws the part of entry `index` over what is at the destination, faded in at `alpha`: an opaque
     * entry as an opaque picture, an entry with alpha by its own alpha scaled by `alpha`. False for an
     * empty slot or an index outside.
     */
    bool DrawPartFaded(int32_t index, IGUIDrawContext& context, const SGUIRect& part,
                       const SGUIPoint& destination, uint8_t alpha) const;
    bool Draw(int32_t index, IGUIDrawContext& context, const SGUIPoint& destination) const;
    /**
     * Repeats entry `index` over `area`, the image's top left corner at the
     * origin and every multiple of its size: each pixel once, in few
     * transfers however small the image (a small one is first repeated
     * into a pattern of at least kPatternSide pixels a side, kept with the
     * entry). False for an empty slot or an index outside.
     */
    bool DrawTiled(int32_t index, IGUIDrawContext& context, const SGUIRect& area) const;
    /** The side below which a tiled image is drawn through its pattern. */
    static constexpr int32_t kPatternSide = 128;
    /** True also for an empty slot or an index outside: nothing covers the area. */
    bool IsTransparent(int32_t index) const;
    bool HasEntry(int32_t index) const;

    class Entry;

private:
    const Entry* At(int32_t index) const;
    void Store(int32_t index, Entry* entry);

    std::vector<std::unique_ptr<Entry>> m_entries;
};
