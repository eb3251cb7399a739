#pragma once

#include <cstdint>

/** What a picture file is, read from its first bytes only. */
enum class EBitmapFile
{
    /** A BMP file whose header describes a picture the decoder takes. */
    Bitmap,
    /** No regular file at the path (nothing, a folder, a FIFO, a device). */
    Missing,
    /** More than the 16 MiB any document or picture may have. */
    TooLarge,
    /** A PNG file: only BMP files are read. */
    PNG,
    /** Neither a BMP nor a PNG file. */
    OtherFormat,
    /** A BMP signature with a header that is cut short or holds sizes no picture has. */
    Corrupt,
};

struct SBitmapFileInfo
{
    EBitmapFile kind = EBitmapFile::Missing;
    int32_t width = 0;
    int32_t height = 0;

    /** The bytes its decoded picture takes (32 bits a pixel); 0 unless kind is Bitmap. */
    uint64_t DecodedBytes() const;
};

/**
 * Tells, from the header alone and without decoding anything, what the
 * file at `path` is and how large its picture would be, so that a picture
 * can be refused before it costs memory. A file that passes may still be
 * truncated or corrupt further on: only decoding tells that. Opened
 * without blocking; only regular files count.
 */
SBitmapFileInfo ReadBitmapFileInfo(const char* path);

/**
 * The same for a cursor file: the picture the cursor decoder takes from it
 * (the entry nearest to 32 pixels wide), read from the file's directory and
 * that entry's header. OtherFormat for a file that is no cursor file.
 */
SBitmapFileInfo ReadCursorFileInfo(const char* path);

/** A short English text for a kind that is not Bitmap: "PNG images are not supported, only BMP files". */
const char* DescribeBitmapFileProblem(EBitmapFile kind);
