/*
 * Turns the image attributes of a skin element into bitmaps with optional masks and stores them as
 * frames of a CImageFrames. Loading resolves the path, reads the file's header, charges the image
 * budget and only then decodes through the builder's resources; a refused main picture is logged
 * and leaves a null image, which the functions that place frames check first. Those functions
 * place one picture, cut a strip into frames or fill a single slot, while StackStateImages goes
 * the other way and joins frames into a vertical strip. The budget and the record of reported
 * files belong to the builder, so they span the calls made with it.
 */
#include "gui/skin/SkinStateImages.h"

#include "core/CFilePath.h"
#include "core/IMessageLog.h"
#include "core/TArray.h"
#include "gui/draw/BitmapFileInfo.h"
#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/CGUIResources.h"
#include "gui/draw/CGUISubBitmap.h"
#include "gui/draw/CImageBudget.h"
#include "gui/draw/CImageFrames.h"
#include "gui/draw/IGUIDrawContext.h"
#include "gui/skin/CSkinBuilder.h"
#include "lang/CXMLLanguageParser.h"
#include "lang/XMLAttributeReaders.h"
#include "params/CValueFormatter.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Only the pointers are copied, never the text, so the strings must outlive the returned array.
TArray<const char*> Parts(std::initializer_list<const char*> parts)
{
    const std::vector<const char*> list(parts);
    return TArray<const char*>(static_cast<int32_t>(list.size()), list.data());
}

/** A name that an attribute gives directly is used as it is found on disk (exactly, else ignoring case). */
CTextString OnDisk(const CTextString& path)
{
    CTextString found;
    // When nothing is found the path is returned as given, so a later report names the file the
    // skin asked for.
    return CFilePath::FindExisting(path.GetText(), found) ? found : path;
}

/**
 * One line per file and skin for a picture that is not used: the element,
 * the file (within the skin's folder when it lies there) and why.
 */
void ReportImage(CSkinBuilder& builder, const char* path, const char* why)
{
    // The path alone is the key, so a second problem with the same file is not logged, even if its
    // reason differs.
    if (!builder.FirstReportOf(path))
    {
        return;
    }
    CTextString shown(path);
    if (!CFilePath::MakeRelative(shown, builder.GetParser().GetRootFolder()))
    {
        // The full path is put back, whatever the failed call left in the text.
        shown.Assign(path);
    }
    const std::string text = std::string(builder.GetElementName()) + ", '" + shown.GetText() + "': " + why;
    builder.Log(IMessageLog::LEVEL_WARNING, text.c_str());
}

std::string BudgetText(const CImageBudget& budget, const char* what = "image")
{
    // The shift turns bytes into whole MiB: a limit of 67108864 bytes is shown as 64.
    return "the skin's images would take more than " + std::to_string(budget.GetLimit() >> 20) + " MiB; " +
           what + " not loaded";
}

/**
 * Whether the picture may be decoded: a BMP file whose header the decoder
 * takes, within what is left of the skin's image budget. Read from the
 * header only, so that nothing is decoded that would be refused.
 */
bool Admit(CSkinBuilder& builder, const char* path, SBitmapFileInfo& info)
{
    // The header has to be read first, since the charge below needs the decoded size. A file
    // refused for its kind takes nothing from the budget.
    info = ReadBitmapFileInfo(path);
    if (info.kind != EBitmapFile::Bitmap)
    {
        ReportImage(builder, path, DescribeBitmapFileProblem(info.kind));
        return false;
    }
    if (!builder.GetImageBudget().Charge(path, info.DecodedBytes()))
    {
        ReportImage(builder, path, BudgetText(builder.GetImageBudget()).c_str());
        return false;
    }
    return true;
}

/** A picture combined with its mask is a picture of its own, charged under the pair. */
bool ChargeOrReport(CSkinBuilder& builder, const char* path, const char* maskPath,
                    const SBitmapFileInfo& picture)
{
    // "a.bmp" and "m.bmp" give the key "a.bmp<+>m.bmp", which keeps this charge apart from those
    // Admit makes for each file. The amount is the picture's decoded size, not the mask's.
    const std::string key = std::string(path) + "<+>" + maskPath;
    if (builder.GetImageBudget().Charge(key, picture.DecodedBytes()))
    {
        return true;
    }
    // The report names the mask because only the mask is given up; LoadStateImage still loads the
    // picture without it.
    ReportImage(builder, maskPath, BudgetText(builder.GetImageBudget()).c_str());
    return false;
}

/** A sub-bitmap over `rect` of the source, or null without a source. */
std::unique_ptr<IGUIBitmap> Cut(const IGUIBitmap* source, const SGUIRect& rect)
{
    // A strip without a mouse mask passes null here, and its frames then have no mouse mask
    // either.
    if (source == nullptr)
    {
        return nullptr;
    }
    auto frame = std::make_unique<CGUISubBitmap>(*source);
    frame->SetRect(rect);
    return frame;
}
/** The top left of `source`, at most `size`, copied at `at`. */
void CopyInto(IGUIDrawContext& target, const IGUIBitmap& source, const SGUISize& size, const SGUIPoint& at)
{
    const SGUISize own = source.GetSize();
    // The copy is the overlap of both sizes: a 32 x 50 source in a 40 x 40 frame copies 32 x 40,
    // and the rest of the frame is left untouched.
    const SGUISize copied{std::min(size.width, own.width), std::min(size.height, own.height)};
    std::unique_ptr<IGUIDrawContext> from(source.CreateDrawContext(nullptr));
    if (from != nullptr && copied.width > 0 && copied.height > 0)
    {
        target.BlitFrom(*from, SGUIPoint{0, 0}, at, copied);
    }
}
} // namespace

// The picture and its mouse mask are loaded independently, so a mouse mask can be present without
// an image. hasAlpha can also stay true when there is no image, so test the image before relying
// on it.
SStateImage LoadStateImage(CSkinBuilder& builder, const IXMLAttributeList* attributes,
                           std::initializer_list<const char*> parts)
{
    CXMLLanguageParser& parser = builder.GetParser();
    const TArray<const char*> names = Parts(parts);
    static const char* const s_mask[] = {"_mask"};
    static const char* const s_mouseMask[] = {"_mouse", "_mask"};

    CTextString imageFile("");
    if (parser.FindPathAttribute(attributes, names, imageFile))
    {
        imageFile = OnDisk(imageFile);
    }
    SStateImage loaded;
    CTextString maskFile("");
    if (parser.FindPathAttribute(attributes, names, TArray<const char*>(1, s_mask), maskFile))
    {
        maskFile = OnDisk(maskFile);
        // At this point the flag only says that the mask file exists. A mask that does not exist
        // is dropped without a report, and the picture is used unmasked.
        loaded.hasAlpha = parser.FileExists(maskFile.GetText());
    }
    CGUIResources& resources = builder.GetResources();
    SBitmapFileInfo picture;
    if (imageFile.GetLength() > 0 && Admit(builder, imageFile.GetText(), picture))
    {
        SBitmapFileInfo mask;
        // The order counts: the mask must pass its own header and budget check before the combined
        // picture is charged. If either step fails, the picture is loaded without its mask.
        loaded.hasAlpha = loaded.hasAlpha && Admit(builder, maskFile.GetText(), mask) &&
                          ChargeOrReport(builder, imageFile.GetText(), maskFile.GetText(), picture);
        const char* maskPath = loaded.hasAlpha ? maskFile.GetText() : "";
        loaded.image.reset(resources.GetMaskedBitmap(imageFile.GetText(), maskPath));
        // Admit looked at the header only, so damaged pixel data first shows here, as a null
        // bitmap.
        if (loaded.image == nullptr)
        {
            ReportImage(builder, imageFile.GetText(), "corrupt or truncated BMP file");
            loaded.hasAlpha = false;
        }
        else if (loaded.hasAlpha && !resources.HasEntry(maskPath))
        {
            // The cache masks with what it could decode; a mask it could not is no mask.
            ReportImage(builder, maskPath, "corrupt or truncated BMP file");
        }
    }
    CTextString mouseFile("");
    SBitmapFileInfo mouse;
    if (parser.FindPathAttribute(attributes, names, TArray<const char*>(2, s_mouseMask), mouseFile))
    {
        mouseFile = OnDisk(mouseFile);
    }
    // Unlike the alpha mask, a mouse mask named by an attribute goes to Admit without an existence
    // test before it.
    if (mouseFile.GetText()[0] != '\0' && Admit(builder, mouseFile.GetText(), mouse))
    {
        loaded.mouseMask.reset(resources.GetBitmap(mouseFile.GetText()));
        if (loaded.mouseMask == nullptr)
        {
            ReportImage(builder, mouseFile.GetText(), "corrupt or truncated BMP file");
        }
    }
    return loaded;
}

// On a null result, `told` says whether the reason has been logged. It is true only when the
// budget refuses the cursor; for an unusable header or a failed load it stays false, and reporting
// is left to the caller.
CGDIHandle* LoadSkinCursor(CSkinBuilder& builder, const char* path, bool& told)
{
    told = false;
    const SBitmapFileInfo info = ReadCursorFileInfo(path);
    if (info.kind != EBitmapFile::Bitmap)
    {
        return nullptr;
    }
    if (!builder.GetImageBudget().Charge(path, info.DecodedBytes()))
    {
        ReportImage(builder, path, BudgetText(builder.GetImageBudget(), "cursor").c_str());
        told = true;
        return nullptr;
    }
    return builder.GetResources().GetCursor(path);
}

SStateImage LoadImageAttribute(CSkinBuilder& builder, const IXMLAttributeList* attributes, const char* name)
{
    return LoadStateImage(builder, attributes, {name});
}

// The first frame sets the rules for the whole strip: its size is the cell size, and its alpha
// flag and the presence of its mouse mask apply to all frames. Larger frames are cropped to the
// cell, and a later frame without an image keeps its cell, so the positions of the others do not
// shift. Without a first image the result is empty.
SStateImage StackStateImages(CSkinBuilder& builder, const std::vector<SStateImage>& frames)
{
    SStateImage strip;
    if (frames.empty() || frames.front().image == nullptr)
    {
        return strip;
    }
    const SGUISize frame = frames.front().image->GetSize();
    const int64_t count = static_cast<int64_t>(frames.size());
    // The product is taken in 64 bits and checked before any bitmap is created: 256 frames of 4096
    // x 4096 make 4294967296 pixels, more than an int32_t holds.
    if (static_cast<int64_t>(frame.width) * frame.height * count > kMaxStackedPixels)
    {
        const std::string text = std::string(builder.GetElementName()) + ": " + std::to_string(count) +
                                 " frames of " + std::to_string(frame.width) + " x " +
                                 std::to_string(frame.height) +
                                 " pixels are too large for one strip; none is shown";
        builder.Log(IMessageLog::LEVEL_WARNING, text.c_str());
        return strip;
    }
    const SGUISize size{frame.width, static_cast<int32_t>(frame.height * count)};
    const bool masks = frames.front().mouseMask != nullptr;
    strip.image = std::make_unique<CGUIDIBSection>(size, 32);
    strip.mouseMask = masks ? std::make_unique<CGUIDIBSection>(size, 32) : nullptr;
    strip.hasAlpha = frames.front().hasAlpha;
    std::unique_ptr<IGUIDrawContext> pictures(strip.image->CreateDrawContext(nullptr));
    std::unique_ptr<IGUIDrawContext> mouse(masks ? strip.mouseMask->CreateDrawContext(nullptr) : nullptr);
    for (size_t i = 0; i < frames.size(); ++i)
    {
        // Cells lie below one another: with frames 20 pixels high, frame 3 starts at y = 60.
        const SGUIPoint at{0, static_cast<int32_t>(i) * frame.height};
        if (pictures != nullptr && frames[i].image != nullptr)
        {
            CopyInto(*pictures, *frames[i].image, frame, at);
        }
        if (mouse != nullptr && frames[i].mouseMask != nullptr)
        {
            CopyInto(*mouse, *frames[i].mouseMask, frame, at);
        }
    }
    return strip;
}

// Each name is the previous one with the next number appended: a count of 4 gives "0", "01", "012"
// and "0123". A count of 0 or less gives an empty list.
std::vector<std::string> GrowingFrameNames(CSkinBuilder& builder, int32_t count)
{
    // The longest file name that Linux file systems take (NAME_MAX).
    constexpr size_t kMaxNameBytes = 255;
    std::vector<std::string> names;
    std::string part;
    for (int32_t p = 0; p < count; ++p)
    {
        part += std::to_string(p);
        // The names grow fast: frame 120 ends at 253 characters and frame 121 would need 256, so
        // at most 121 names are returned. Callers must go by the size of the list, not by the
        // count they passed.
        if (part.size() > kMaxNameBytes)
        {
            const std::string text =
                std::string(builder.GetElementName()) + ", images_count '" + std::to_string(count) +
                "': the files of frames " + std::to_string(p) +
                " on would have names longer than a file name can be; left without images";
            builder.Log(IMessageLog::LEVEL_WARNING, text.c_str());
            break;
        }
        names.push_back(part);
    }
    return names;
}

bool FormatFrameName(CSkinBuilder& builder, const char* pattern, int32_t frame, CTextString& name)
{
    char buffer[512];
    // The pattern is used as a printf format, so it must pass the integer format check before
    // snprintf sees it; a rejected one gets the length -1 and fails below. "knob%d" with frame 7
    // is meant to give "knob7".
    const int length = CValueFormatter::IsSafeIntegerFormat(pattern)
                           ? std::snprintf(buffer, sizeof(buffer), pattern, static_cast<int>(frame))
                           : -1;
    // snprintf returns the length it needed, so 512 or more means the text was cut. The longest
    // name accepted has 511 characters, and on failure `name` is left unchanged.
    if (length < 0 || static_cast<size_t>(length) >= sizeof(buffer))
    {
        const std::string text = std::string(builder.GetElementName()) + ", '" + (pattern ? pattern : "") +
                                 "' : Invalid image name format. No image loaded.";
        builder.Log(IMessageLog::LEVEL_ERROR, text.c_str());
        return false;
    }
    name.Assign(buffer);
    return true;
}

// Returns false, with the frame left as it was, when there is no image. The index is passed on as
// given; SetStateImageStrip and SetStateImageFrame check theirs against the list before they call
// this.
bool PutStateImage(CImageFrames& frames, int32_t index, const SStateImage& image)
{
    if (image.image == nullptr)
    {
        return false;
    }
    if (image.hasAlpha)
    {
        frames.SetAlphaImage(index, *image.image, image.mouseMask.get(), 255);
    }
    else
    {
        frames.SetImage(index, *image.image, image.mouseMask.get());
    }
    return true;
}

bool SetStateImage(CSkinBuilder& builder, const IXMLAttributeList* attributes, CImageFrames& frames,
                   int32_t index, std::initializer_list<const char*> parts)
{
    return PutStateImage(frames, index, LoadStateImage(builder, attributes, parts));
}

// The result tells whether the strip's picture was loaded, not whether any frame was set: a count
// below 1 or a state beyond the list still returns true.
bool SetStateImageStrip(CSkinBuilder& builder, const IXMLAttributeList* attributes, CImageFrames& frames,
                        std::initializer_list<const char*> parts, int32_t state, int32_t count)
{
    const SStateImage strip = LoadStateImage(builder, attributes, parts);
    if (strip.image == nullptr)
    {
        return false;
    }
    // This return also keeps the divisions below from dividing by zero.
    if (count < 1)
    {
        return true;
    }
    const bool horizontal = AttributeEquals(attributes, "image_orientation", "horizontal");
    const SGUISize size = strip.image->GetSize();
    // The division drops the remainder: a strip 100 pixels high with 3 frames gives frames of 33,
    // and its last row is unused.
    const SGUISize frameSize =
        horizontal ? SGUISize{size.width / count, size.height} : SGUISize{size.width, size.height / count};
    // Only the frames whose entries exist are cut: a count from a skin never sizes this loop beyond the list.
    const int64_t first = static_cast<int64_t>(state) * count;
    // State 2 with a count of 4 starts at entry 8; in a list of 10 entries only 8 and 9 are set,
    // and the other two frames are ignored.
    for (int32_t i = 0; i < count && first + i < frames.GetCount(); ++i)
    {
        // A negative state places nothing: state -1 with a count of 4 covers entries -4 to -1.
        if (first + i < 0)
        {
            continue;
        }
        const SGUIRect rect = horizontal
                                  ? SGUIRect{i * frameSize.width, 0, frameSize.width, frameSize.height}
                                  : SGUIRect{0, i * frameSize.height, frameSize.width, frameSize.height};
        SStateImage frame;
        frame.image = Cut(strip.image.get(), rect);
        frame.mouseMask = Cut(strip.mouseMask.get(), rect);
        frame.hasAlpha = strip.hasAlpha;
        PutStateImage(frames, static_cast<int32_t>(first + i), frame);
    }
    return true;
}

// Loads a picture that holds a single frame of a state. As with the strip, the result speaks for
// the picture: an index outside the list sets nothing and still returns true.
bool SetStateImageFrame(CSkinBuilder& builder, const IXMLAttributeList* attributes, CImageFrames& frames,
                        std::initializer_list<const char*> parts, int32_t state, int32_t frame, int32_t count)
{
    // Frames are grouped by state: state 1, count 4 and frame 2 give entry 6. The 64-bit product
    // keeps large values from wrapping into a valid index.
    const int64_t index = static_cast<int64_t>(state) * count + frame;
    const SStateImage image = LoadStateImage(builder, attributes, parts);
    if (image.image == nullptr)
    {
        return false;
    }
    if (index >= 0 && index < frames.GetCount())
    {
        PutStateImage(frames, static_cast<int32_t>(index), image);
    }
    return true;
}
