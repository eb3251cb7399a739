/*
 * Decodes a BMP file, or the bitmap inside an icon that has no file header, into 32-bit pixels
 * stored top row first. Both entry points wrap the input in a Reader, let ReadHeader fill a Header
 * with checked dimensions, masks and palette, and then size the pixel buffer from it. Uncompressed
 * rows go through DecodeRows and run-length data through DecodeRle; icons then get alpha from
 * their own pixels or from the mask. The order matters, because the row decoders rely on limits
 * checked earlier. The result is built in a local image and moved out at the end, so a failed
 * decode leaves the caller's image as it was.
 */
#include "platform/wm/draw/detail/BmpDecoder.h"

#include <algorithm>
#include <cstring>

namespace wm
{
namespace detail
{

namespace
{

constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitfields = 3;
constexpr uint32_t kAlphaBitfields = 6;

/** Bounded little-endian reads: every read checks its range first. */
class Reader
{
public:
    // Keeps the pointer without copying, so the bytes must outlive the reader. The accessors do no
    // checking themselves: a caller has to ask Has about the range before it uses U8, U16, U32,
    // I32 or At.
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    size_t Size() const { return m_size; }
    // Subtracts instead of adding offset and count, so a huge count from the input cannot wrap
    // round and appear to fit. An offset equal to the size is accepted when count is 0.
    bool Has(size_t offset, size_t count) const { return offset <= m_size && count <= m_size - offset; }
    uint8_t U8(size_t offset) const { return m_data[offset]; }
    uint16_t U16(size_t offset) const
    {
        return static_cast<uint16_t>(m_data[offset] | (m_data[offset + 1] << 8));
    }
    uint32_t U32(size_t offset) const
    {
        // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
        // more would be shifted into the sign bit.
        return static_cast<uint32_t>(m_data[offset]) | (static_cast<uint32_t>(m_data[offset + 1]) << 8) |
               (static_cast<uint32_t>(m_data[offset + 2]) << 16) |
               (static_cast<uint32_t>(m_data[offset + 3]) << 24);
    }
    int32_t I32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }
    const uint8_t* At(size_t offset) const { return m_data + offset; }

private:
    const uint8_t* m_data;
    size_t m_size;
};

// What the header readers learn and the pixel decoders use. The defaults matter: a 12-byte header
// sets neither compression nor masks, so it stays kRgb with zero masks.
struct Header
{
    // Both dimensions are 64-bit so that negating the lowest 32-bit height, and multiplying width
    // by height, cannot overflow.
    int64_t width = 0;
    int64_t height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    uint32_t compression = kRgb;
    // In the order of the output channels: bits 16-23, 8-15, 0-7 and then 24-31. A zero mask means
    // the channel is absent and decodes as 0.
    uint32_t masks[4] = {0, 0, 0, 0};
    std::vector<uint32_t> palette;
    /** Where the header and its tables end, for the pixels of headerless DIBs. */
    size_t end = 0;
};

/** A mask's shift and width; false when its bits are not one contiguous run. */
bool MaskShape(uint32_t mask, int* shift, int* bits)
{
    *shift = 0;
    *bits = 0;
    // An absent channel is valid and has no bits. Returning here also keeps the next loop from
    // running forever, as it waits for a set bit.
    if (mask == 0)
    {
        return true;
    }
    while ((mask & 1) == 0)
    {
        mask >>= 1;
        ++*shift;
    }
    while ((mask & 1) != 0)
    {
        mask >>= 1;
        ++*bits;
    }
    // Bits left after the first run mean there is a gap. 0x7C00 gives shift 10, 5 bits and true;
    // 0x0500 gives shift 8, stops after 1 bit and returns false.
    return mask == 0;
}

/** Scales a masked field to 8 bits by repeating its bits (5-bit 31 becomes 255, 3 becomes 24). */
uint32_t Expand(uint32_t value, uint32_t mask, int shift, int bits)
{
    if (bits == 0)
    {
        return 0;
    }
    const uint32_t field = (value & mask) >> shift;
    // Wider fields keep their top 8 bits, so a 10-bit 1023 becomes 1023 >> 2 = 255.
    if (bits >= 8)
    {
        return (field >> (bits - 8)) & 0xFF;
    }
    uint32_t result = 0;
    for (int filled = 0; filled < 8; filled += bits)
    {
        result = (result << bits) | field;
    }
    // The number of bits the loop gathered: 8 rounded up to a multiple of the field width. For 5
    // bits that is 10, so 31 is repeated to 1023 and shifted down by 2 to 255.
    const int total = ((8 + bits - 1) / bits) * bits;
    return (result >> (total - 8)) & 0xFF;
}

/**
 * Reads the fixed fields of the header at `offset`: its size, the picture's
 * dimensions, depth, compression and colour count, and the bytes a colour
 * table entry takes.
 */
bool ReadInfoHeader(const Reader& reader, size_t offset, bool icon, Header* header, uint32_t* size,
                    size_t* paletteEntry, uint32_t* colours)
{
    if (!reader.Has(offset, 4))
    {
        return false;
    }
    *size = reader.U32(offset);
    // The short header has unsigned 16-bit dimensions, 3-byte palette entries and no colour count,
    // so the caller's count of 0 stands and means a full palette. In an icon this size falls
    // through to the list below and is refused.
    if (*size == 12 && !icon)
    {
        if (!reader.Has(offset, 12))
        {
            return false;
        }
        header->width = reader.U16(offset + 4);
        header->height = reader.U16(offset + 6);
        if (reader.U16(offset + 8) != 1)
        {
            return false;
        }
        header->bitsPerPixel = reader.U16(offset + 10);
        *paletteEntry = 3;
        // Narrower than the later check in CheckCompression, which would also let 16 and 32 bits
        // through for kRgb.
        return header->bitsPerPixel == 1 || header->bitsPerPixel == 4 || header->bitsPerPixel == 8 ||
               header->bitsPerPixel == 24;
    }
    if (*size != 40 && *size != 52 && *size != 56 && *size != 108 && *size != 124)
    {
        return false;
    }
    // This one check covers the fixed-offset reads below: the smallest accepted size, 40, reaches
    // past the colour count at 32, and the masks are read only when the size includes them.
    if (!reader.Has(offset, *size))
    {
        return false;
    }
    header->width = reader.I32(offset + 4);
    header->height = reader.I32(offset + 8);
    if (reader.U16(offset + 12) != 1)
    {
        return false;
    }
    header->bitsPerPixel = reader.U16(offset + 14);
    header->compression = reader.U32(offset + 16);
    *colours = reader.U32(offset + 32);
    if (*size >= 52)
    {
        // A 52-byte header ends after three masks, so the fourth stays 0; from 56 bytes on there
        // is room for all four.
        for (int i = 0; i < (*size >= 56 ? 4 : 3); ++i)
        {
            header->masks[i] = reader.U32(offset + 40 + 4 * static_cast<size_t>(i));
        }
    }
    return true;
}

/** Settles the row order and checks the dimensions (an icon's height counts its mask rows too). */
bool CheckDimensions(bool icon, Header* header)
{
    // An icon must have a positive, even height, so icons are never top-down. A stored height of
    // 64 means 32 colour rows followed by 32 mask rows.
    if (icon)
    {
        // The height counts the colour rows and the mask rows.
        if (header->height <= 0 || header->height % 2 != 0)
        {
            return false;
        }
        header->height /= 2;
    }
    // A negative height marks rows stored from the top. The sign moves into topDown here, so later
    // code sees a positive height, and this has to happen before CheckCompression looks at
    // topDown.
    if (header->height < 0)
    {
        header->topDown = true;
        header->height = -header->height;
    }
    return header->width > 0 && header->height > 0 && header->width <= kMaxImageSide &&
           header->height <= kMaxImageSide && header->width * header->height <= kMaxImagePixels;
}

/** Reads the masks of a bit-field picture (after a 40-byte header) and checks that they neither overlap nor
 * gap. */
bool ReadBitfields(const Reader& reader, uint32_t size, size_t limit, Header* header, size_t* position)
{
    const int bpp = header->bitsPerPixel;
    if (bpp != 16 && bpp != 32)
    {
        return false;
    }
    // With a 40-byte header the masks follow it and position moves past them. Larger headers
    // already held them, ReadInfoHeader has stored them, and position stays put.
    if (size == 40)
    {
        const int count = header->compression == kAlphaBitfields ? 4 : 3;
        if (!reader.Has(*position, 4 * static_cast<size_t>(count)) || *position + 4 * count > limit)
        {
            return false;
        }
        for (int i = 0; i < count; ++i)
        {
            header->masks[i] = reader.U32(*position + 4 * static_cast<size_t>(i));
        }
        *position += 4 * static_cast<size_t>(count);
    }
    // Collects the bits claimed so far, so a mask that shares a bit with an earlier one is
    // refused. Bits that no mask claims are allowed.
    uint32_t seen = 0;
    // A mask of a 16-bit picture must not reach above bit 15, since the pixel value has nothing
    // there.
    const uint64_t range = bpp == 16 ? 0xFFFF : 0xFFFFFFFF;
    for (int i = 0; i < 4; ++i)
    {
        int shift = 0;
        int bits = 0;
        if ((seen & header->masks[i]) != 0 || header->masks[i] > range ||
            !MaskShape(header->masks[i], &shift, &bits))
        {
            return false;
        }
        seen |= header->masks[i];
    }
    // At least one of the three colour masks must be set; a picture with only an alpha mask is
    // refused.
    return header->masks[0] != 0 || header->masks[1] != 0 || header->masks[2] != 0;
}

/** Checks the depth against the compression, reading the bit-field masks that follow the header. */
bool CheckCompression(const Reader& reader, uint32_t size, size_t limit, bool icon, Header* header,
                      size_t* position)
{
    const int bpp = header->bitsPerPixel;
    switch (header->compression)
    {
    case kRgb:
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        {
            return false;
        }
        // Plain 16-bit pixels have 5 bits per channel and no alpha. Setting the masks here lets
        // DecodeRows treat them like bit-field pixels, and it replaces any masks a longer header
        // carried.
        if (bpp == 16)
        {
            header->masks[0] = 0x7C00;
            header->masks[1] = 0x03E0;
            header->masks[2] = 0x001F;
            header->masks[3] = 0;
        }
        return true;
    case kRle8:
    case kRle4:
        // Run-length pictures are bottom-up only, 8 or 4 bits as the compression says.
        return bpp == (header->compression == kRle8 ? 8 : 4) && !header->topDown && !icon;
    case kBitfields:
    case kAlphaBitfields:
        return ReadBitfields(reader, size, limit, header, position);
    default:
        return false;
    }
}

/** Reads the colour table of a picture of 8 bits or fewer. */
bool ReadPalette(const Reader& reader, uint32_t colours, size_t paletteEntry, size_t limit, Header* header,
                 size_t* position)
{
    // ReadHeader calls this after CheckCompression, which leaves only 1, 4 or 8 bits here, so the
    // table has at most 256 entries.
    const uint32_t maximum = 1u << header->bitsPerPixel;
    if (colours > maximum)
    {
        return false;
    }
    // A count of 0 stands for the full table: 16 entries at 4 bits, taking 64 bytes with 4-byte
    // entries.
    const uint32_t count = colours == 0 ? maximum : colours;
    const size_t bytes = static_cast<size_t>(count) * paletteEntry;
    if (!reader.Has(*position, bytes) || *position + bytes > limit)
    {
        return false;
    }
    header->palette.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const size_t at = *position + static_cast<size_t>(i) * paletteEntry;
        // Only three bytes of an entry are used, whether it takes 3 or 4, so the top byte of a
        // palette colour is 0.
        header->palette[i] = static_cast<uint32_t>(reader.U8(at)) |
                             (static_cast<uint32_t>(reader.U8(at + 1)) << 8) |
                             (static_cast<uint32_t>(reader.U8(at + 2)) << 16);
    }
    *position += bytes;
    return true;
}

/**
 * Reads the header at `offset` (after the file header, or at 0 in an icon)
 * and its colour table; `limit` is where the pixel data begins or the end.
 */
bool ReadHeader(const Reader& reader, size_t offset, size_t limit, bool icon, Header* header)
{
    uint32_t size = 0;
    size_t paletteEntry = 4;
    uint32_t colours = 0;
    // Dimensions come first because CheckCompression needs the row order. After that, position
    // passes over the header, any masks and the palette in the order they are stored.
    if (!ReadInfoHeader(reader, offset, icon, header, &size, &paletteEntry, &colours) ||
        !CheckDimensions(icon, header))
    {
        return false;
    }
    size_t position = offset + size;
    if (!CheckCompression(reader, size, limit, icon, header, &position))
    {
        return false;
    }
    if (header->bitsPerPixel <= 8 && !ReadPalette(reader, colours, paletteEntry, limit, header, &position))
    {
        return false;
    }
    header->end = position;
    return true;
}

// Rows are padded to a multiple of 4 bytes. Three pixels of 24 bits are 72 bits, and (72 + 31) /
// 32 = 3 words, so 12 bytes.
size_t RowBytes(const Header& header)
{
    return static_cast<size_t>((header.width * header.bitsPerPixel + 31) / 32) * 4;
}

/** Decodes uncompressed rows starting at `offset`; the caller checked that they all lie inside the data. */
bool DecodeRows(const Reader& reader, size_t offset, const Header& header, DecodedImage* image)
{
    const size_t stride = RowBytes(header);
    const int width = static_cast<int>(header.width);
    int shifts[4];
    int bits[4];
    for (int i = 0; i < 4; ++i)
    {
        // The result can be ignored: masks that are used for pixels were either checked by
        // ReadBitfields or set as constants in CheckCompression.
        MaskShape(header.masks[i], &shifts[i], &bits[i]);
    }
    for (int row = 0; row < image->height; ++row)
    {
        // Source rows are read in stored order and the target row is flipped unless the picture is
        // top-down. With height 10, stored row 0 goes to row 9.
        const int y = header.topDown ? row : image->height - 1 - row;
        const uint8_t* source = reader.At(offset + static_cast<size_t>(row) * stride);
        uint32_t* out = image->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x)
        {
            uint32_t pixel = 0;
            switch (header.bitsPerPixel)
            {
            case 1:
            case 4:
            case 8:
            {
                const int bpp = header.bitsPerPixel;
                // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 3 starts
                // at bit 12, so byte 1 is shifted by 8 - 4 - 4 = 0 and gives its low half.
                const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bpp);
                const uint32_t index =
                    (source[bit / 8] >> (8 - bpp - static_cast<int>(bit % 8))) & ((1u << bpp) - 1);
                // The palette may be shorter than the depth allows, so an index past its end fails
                // the whole decode.
                if (index >= header.palette.size())
                {
                    return false;
                }
                pixel = header.palette[index];
                break;
            }
            case 24:
                pixel = static_cast<uint32_t>(source[x * 3]) |
                        (static_cast<uint32_t>(source[x * 3 + 1]) << 8) |
                        (static_cast<uint32_t>(source[x * 3 + 2]) << 16);
                break;
            case 16:
            case 32:
            {
                const uint32_t value = header.bitsPerPixel == 16
                                           ? static_cast<uint32_t>(source[x * 2] | (source[x * 2 + 1] << 8))
                                           : static_cast<uint32_t>(source[x * 4]) |
                                                 (static_cast<uint32_t>(source[x * 4 + 1]) << 8) |
                                                 (static_cast<uint32_t>(source[x * 4 + 2]) << 16) |
                                                 (static_cast<uint32_t>(source[x * 4 + 3]) << 24);
                if (header.compression == kRgb && header.bitsPerPixel == 32)
                {
                    // Plain 32-bit pixels keep their fourth byte: skins carry alpha there.
                    pixel = value;
                    break;
                }
                pixel = (Expand(value, header.masks[0], shifts[0], bits[0]) << 16) |
                        (Expand(value, header.masks[1], shifts[1], bits[1]) << 8) |
                        Expand(value, header.masks[2], shifts[2], bits[2]) |
                        (Expand(value, header.masks[3], shifts[3], bits[3]) << 24);
                break;
            }
            default:
                return false;
            }
            out[x] = pixel;
        }
    }
    return true;
}

/** Run-length data: every run and delta is checked against the picture before it is written. */
bool DecodeRle(const Reader& reader, size_t offset, const Header& header, DecodedImage* image)
{
    const bool four = header.compression == kRle4;
    const int64_t width = header.width;
    const int64_t height = header.height;
    int64_t x = 0;
    int64_t row = 0;
    size_t at = offset;
    // Encoders run rows out to their padded length (ImageMagick does); those pixels are dropped.
    const int64_t padded = four ? (width + 7) / 8 * 8 : (width + 3) / 4 * 4;
    // Writes one pixel and advances x, and is the single place where run pixels reach the image.
    // It fails past the padded row, past the last row or for an index outside the palette. With
    // width 5, padded is 8: pixels 5 to 7 are accepted but not stored, and a ninth fails.
    auto put = [&](uint32_t index)
    {
        if (x >= padded || row >= height || index >= header.palette.size())
        {
            return false;
        }
        if (x < width)
        {
            // Run-length rows are stored bottom-up, so row 0 is written to the last image row.
            image->pixels[static_cast<size_t>((height - 1 - row) * width + x)] = header.palette[index];
        }
        ++x;
        return true;
    };
    while (true)
    {
        // Each pass needs two more bytes, so data that ends without an end marker fails and the
        // loop cannot run on forever.
        if (!reader.Has(at, 2))
        {
            return false;
        }
        const uint8_t count = reader.U8(at);
        const uint8_t value = reader.U8(at + 1);
        at += 2;
        if (count > 0)
        {
            for (int i = 0; i < count; ++i)
            {
                // A 4-bit run alternates the two halves of its byte, high half first: count 5 with
                // value 0x12 gives 1, 2, 1, 2, 1.
                const uint32_t index = four ? ((i % 2 == 0) ? value >> 4 : value & 15) : value;
                if (!put(index))
                {
                    return false;
                }
            }
            continue;
        }
        switch (value)
        {
        case 0:
            x = 0;
            ++row;
            // Being exactly at height is allowed, because the last row may have its own
            // end-of-line code before the end marker. A pixel written there is still refused by
            // put.
            if (row > height)
            {
                return false;
            }
            break;
        case 1:
            return true;
        case 2:
            if (!reader.Has(at, 2))
            {
                return false;
            }
            // A delta moves right and towards later rows without writing; the pixels it skips keep
            // the 0 that Allocate stored.
            x += reader.U8(at);
            row += reader.U8(at + 1);
            at += 2;
            if (x > width || row > height)
            {
                return false;
            }
            break;
        default:
        {
            // An absolute run of `value` pixels, padded to a 16-bit boundary.
            const size_t bytes = four ? (value + 1u) / 2 : value;
            if (!reader.Has(at, bytes))
            {
                return false;
            }
            for (int i = 0; i < value; ++i)
            {
                const uint8_t byte =
                    reader.U8(at + (four ? static_cast<size_t>(i / 2) : static_cast<size_t>(i)));
                const uint32_t index = four ? ((i % 2 == 0) ? byte >> 4 : byte & 15) : byte;
                if (!put(index))
                {
                    return false;
                }
            }
            // An odd byte count is followed by one filler byte. Five 4-bit pixels take 3 bytes, so
            // at moves by 4; if the filler is past the end, the next Has call fails.
            at += bytes + (bytes % 2);
            break;
        }
        }
    }
}

// Sizes the buffer from dimensions that CheckDimensions has already limited, and zeroes it, which
// DecodeRle needs for pixels its runs never reach. There is no failure result, so callers ignore
// the return value.
bool Allocate(const Header& header, DecodedImage* image)
{
    image->width = static_cast<int>(header.width);
    image->height = static_cast<int>(header.height);
    image->bitsPerPixel = header.bitsPerPixel;
    image->pixels.assign(static_cast<size_t>(header.width * header.height), 0);
    return true;
}

} // namespace

// Returns false for null pointers or malformed data. The alpha byte is passed on as stored and
// colours are not multiplied by it, unlike in DecodeIconDib.
bool DecodeBmp(const uint8_t* data, size_t size, DecodedImage* image)
{
    if (data == nullptr || image == nullptr)
    {
        return false;
    }
    const Reader reader(data, size);
    if (!reader.Has(0, 14) || reader.U8(0) != 'B' || reader.U8(1) != 'M')
    {
        return false;
    }
    const uint32_t pixelOffset = reader.U32(10);
    // The pixels cannot start inside the 14-byte file header or beyond the data. This offset then
    // serves as the limit for the masks and the palette.
    if (pixelOffset < 14 || pixelOffset > size)
    {
        return false;
    }
    Header header;
    // The tables are checked against the limit as they are read; comparing end as well catches a
    // header that itself runs into the pixels when it has no tables.
    if (!ReadHeader(reader, 14, pixelOffset, false, &header) || header.end > pixelOffset)
    {
        return false;
    }
    // The length of run-length data isn't known beforehand, so DecodeRle checks as it reads,
    // whereas plain rows are checked in one step below.
    if (header.compression == kRle8 || header.compression == kRle4)
    {
        DecodedImage decoded;
        Allocate(header, &decoded);
        if (!DecodeRle(reader, pixelOffset, header, &decoded))
        {
            return false;
        }
        *image = std::move(decoded);
        return true;
    }
    const size_t stride = RowBytes(header);
    if (!reader.Has(pixelOffset, stride * static_cast<size_t>(header.height)))
    {
        return false;
    }
    DecodedImage decoded;
    Allocate(header, &decoded);
    if (!DecodeRows(reader, pixelOffset, header, &decoded))
    {
        return false;
    }
    *image = std::move(decoded);
    return true;
}

// The data starts directly at the bitmap header, followed by its tables, the colour rows and a
// 1-bit mask. Only uncompressed pictures are accepted, and the colours come out multiplied by
// their alpha.
bool DecodeIconDib(const uint8_t* data, size_t size, DecodedImage* image)
{
    if (data == nullptr || image == nullptr)
    {
        return false;
    }
    const Reader reader(data, size);
    Header header;
    if (!ReadHeader(reader, 0, size, true, &header) || header.compression != kRgb)
    {
        return false;
    }
    const size_t stride = RowBytes(header);
    // Mask rows have 1 bit per pixel and the same 4-byte padding: a width of 48 gives (48 + 31) /
    // 32 = 2 words, or 8 bytes.
    const size_t maskStride = static_cast<size_t>((header.width + 31) / 32) * 4;
    const size_t colourBytes = stride * static_cast<size_t>(header.height);
    const size_t maskBytes = maskStride * static_cast<size_t>(header.height);
    if (!reader.Has(header.end, colourBytes))
    {
        return false;
    }
    // Some writers leave out the mask of 32-bit pictures; the alpha channel then stands alone.
    const bool hasMask = reader.Has(header.end + colourBytes, maskBytes);
    if (!hasMask && header.bitsPerPixel != 32)
    {
        return false;
    }
    DecodedImage decoded;
    Allocate(header, &decoded);
    if (!DecodeRows(reader, header.end, header, &decoded))
    {
        return false;
    }
    // A 32-bit picture whose fourth bytes are all 0 is treated as having no alpha, since it would
    // otherwise be fully invisible. It then uses the mask, or is opaque if there is none.
    bool alphaUsed = false;
    if (header.bitsPerPixel == 32)
    {
        alphaUsed = std::any_of(decoded.pixels.begin(), decoded.pixels.end(),
                                [](uint32_t pixel) { return (pixel >> 24) != 0; });
    }
    for (int row = 0; row < decoded.height; ++row)
    {
        // Mask rows are bottom-up like the colour rows, so the same flip pairs each mask row with
        // its pixels.
        const int y = decoded.height - 1 - row;
        const uint8_t* mask =
            hasMask ? reader.At(header.end + colourBytes + static_cast<size_t>(row) * maskStride) : nullptr;
        for (int x = 0; x < decoded.width; ++x)
        {
            uint32_t& pixel = decoded.pixels[static_cast<size_t>(y) * static_cast<size_t>(decoded.width) + x];
            uint32_t alpha = 255;
            if (alphaUsed)
            {
                // Once the picture has alpha of its own, the mask is ignored even if it is
                // present.
                alpha = pixel >> 24;
            }
            else if (mask != nullptr && (mask[x / 8] & (0x80 >> (x % 8))) != 0)
            {
                alpha = 0;
            }
            uint32_t result = alpha << 24;
            for (int shift = 0; shift < 24; shift += 8)
            {
                // Multiplies each colour by alpha; adding 127 rounds to the nearest value. A
                // channel of 3 with alpha 128 gives (384 + 127) / 255 = 2. Alpha 255 leaves the
                // colour unchanged and alpha 0 clears it.
                result |= ((((pixel >> shift) & 0xFF) * alpha + 127) / 255) << shift;
            }
            pixel = result;
        }
    }
    *image = std::move(decoded);
    return true;
}

} // namespace detail
} // namespace wm
