#pragma once

#include "core/CTextString.h"
#include "gui/draw/IGUIBitmap.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CGDIHandle;
class CImageFrames;
class CSkinBuilder;
class IXMLAttributeList;

/**
 * The images an element shows per state, named by a short list of parts
 * joined without separators (the base such as "image", then a state suffix
 * such as "_hover" or a frame number): an attribute of the whole name, else
 * a file derived from a shorter name's file by inserting the remaining
 * parts before its extension (accepted only when it exists), falling back
 * part by part to the base image. Each image has two optional companions
 * found the same way: its alpha mask (parts + "_mask") and its mouse mask
 * (parts + "_mouse" "_mask", else the alpha mask). Files are found in the
 * folder of the document being parsed, exactly or without regard to case,
 * and loaded through the resource cache. A missing image leaves its entry
 * as it was.
 *
 * Every picture is checked from its header before it is decoded and
 * charged to the skin's image budget (CSkinBuilder::GetImageBudget): one
 * that is missing, not a BMP file (a PNG, say), corrupt, truncated or over
 * the budget is not used, with one warning per file naming it and why. A
 * mask that cannot be used leaves its picture opaque, with its warning.
 */
struct SStateImage
{
    /** The picture combined with its alpha mask; null when there is none. */
    std::unique_ptr<IGUIBitmap> image;
    std::unique_ptr<IGUIBitmap> mouseMask;
    bool hasAlpha = false;
};

SStateImage LoadStateImage(CSkinBuilder& builder, const IXMLAttributeList* attributes,
                           std::initializer_list<const char*> parts);
/** One attribute's image (SKIN's background_image, IMAGE's image). */
SStateImage LoadImageAttribute(CSkinBuilder& builder, const IXMLAttributeList* attributes, const char* name);

/** The image into entry `index` whole: blended with per-pixel alpha when it has an alpha mask. */
bool SetStateImage(CSkinBuilder& builder, const IXMLAttributeList* attributes, CImageFrames& frames,
                   int32_t index, std::initializer_list<const char*> parts);
/**
 * The image cut into `count` frames (side by side when image_orientation
 * is "horizontal", else stacked), frame i into entry state × count + i.
 * The remainder pixels of a size that `count` does not divide are never
 * shown. True when an image was found, also when `count` is below 1 and
 * nothing was placed.
 */
bool SetStateImageStrip(CSkinBuilder& builder, const IXMLAttributeList* attributes, CImageFrames& frames,
                        std::initializer_list<const char*> parts, int32_t state, int32_t count);
/** One file per frame: the image into entry state × count + frame. */
bool SetStateImageFrame(CSkinBuilder& builder, const IXMLAttributeList* attributes, CImageFrames& frames,
                        std::initializer_list<const char*> parts, int32_t state, int32_t frame,
                        int32_t count);

/** The most pixels StackStateImages makes one strip of (64 MiB of 32-bit pixels). */
constexpr int64_t kMaxStackedPixels = int64_t(1) << 24;

/**
 * Frames one above the other in one new image, as a strip of them would
 * be drawn: each frame takes the first frame's size, and a missing frame
 * leaves its place empty. The masks are stacked alike when the first frame
 * has them. No image without a first frame, or, with a warning, when the
 * strip would hold more than kMaxStackedPixels.
 */
SStateImage StackStateImages(CSkinBuilder& builder, const std::vector<SStateImage>& frames);
/**
 * The name parts of the frames of file mode "multiple": frame p's is frame
 * p - 1's with the decimal text of p appended ("0", "01", "012", ...). The
 * parts grow with the count: past the frame whose part is longer than any
 * file name can be (255 bytes), no file of a later frame can exist either,
 * so the list ends there, with a warning naming the element and the first
 * frame left without images.
 */
std::vector<std::string> GrowingFrameNames(CSkinBuilder& builder, int32_t count);

/**
 * The file name of one frame from a name that holds a frame number
 * placeholder ("knob%d.bmp", "knob%03d.bmp"), for the elements that name
 * their frames' files so. The name is a format from outside: it is used
 * only when it holds exactly one integer conversion with bounded flags,
 * width and precision, and gives a name of at most 511 bytes; otherwise an
 * error line naming the element and the text is logged and the result is
 * false.
 */
bool FormatFrameName(CSkinBuilder& builder, const char* pattern, int32_t frame, CTextString& name);

/**
 * The cursor of the cursor file at `path` (as found on disk) through the
 * resource cache, as a new share the caller owns. Its picture is charged to
 * the skin's image budget like the images, from the file's header before
 * anything is decoded: a cursor that would take the budget past its limit
 * is not loaded, with one warning per file naming the element and the file,
 * and `told` is set. Null as well, with `told` clear, when the file is no
 * cursor the decoder takes.
 */
CGDIHandle* LoadSkinCursor(CSkinBuilder& builder, const char* path, bool& told);

/** Puts a loaded image into an entry (alpha-blended at 255 or opaque); false without an image. */
bool PutStateImage(CImageFrames& frames, int32_t index, const SStateImage& image);
