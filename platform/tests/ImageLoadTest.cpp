/*
 * Exercises LoadImageA on bitmap and cursor files, both well-formed and damaged. Good bitmap
 * samples are decoded and compared pixel by pixel with a PNG of the same name, while a run-length
 * 4-bit picture and the cursors are assembled in memory. Those byte buffers are written to a
 * scratch file, loaded from there, and the file is removed again. The damage tests start from the
 * same samples and alter header fields, cut the length or scatter random edits; they expect a null
 * handle, or in the random case either null or a bitmap that can be described.
 */
#include "platform/Windows.h"
#include "platform/headless/driver/Headless.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{

// The build must define PLATFORM_TEST_DATA_DIR as a string literal. The trailing slash lets sample
// names be appended directly, and the bare value serves as the folder path that must fail to load.
const std::string kBmpDir = std::string(PLATFORM_TEST_DATA_DIR) + "/bmp/";
constexpr UINT kFromFile = LR_LOADFROMFILE | LR_DEFAULTSIZE;

// A file that cannot be opened gives an empty vector rather than an error, so a missing sample has
// to be noticed by the caller, as the truncation test does.
std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so it is flushed and closed when the statement ends, before a loader
// opens the path. Opening also truncates, so a short buffer keeps no tail of a longer one written
// to the same path earlier.
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The zero sizes must leave the picture at its own dimensions, which the sample test compares with
// the PNG. The caller deletes the returned bitmap.
HBITMAP LoadBitmapFile(const std::string& path, UINT extra = 0)
{
    return static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, kFromFile | extra));
}

/** A scratch file of this process and test: CTest runs tests side by side. */
std::string ScratchPath(const char* extension)
{
    // current_test_info() is null unless a test is running, so this must not be called from a
    // static initialiser. Two calls with one extension in the same test give the same path, so the
    // earlier file is overwritten.
    return ::testing::TempDir() + "platform-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + extension;
}

// The file is removed whether or not the load worked, so a returned bitmap has to hold its own
// pixels.
HBITMAP LoadBitmapBytes(const std::vector<uint8_t>& bytes)
{
    const std::string path = ScratchPath(".bmp");
    WriteAll(path, bytes);
    HBITMAP bitmap = LoadBitmapFile(path);
    std::remove(path.c_str());
    return bitmap;
}

struct Sample
{
    const char* name;
    // Decides whether the top byte of each pixel takes part in the comparison or is masked out.
    bool alpha;
};

// Each name needs both a .bmp and a .png in kBmpDir. The truncation and random damage tests walk
// this table too, so a new entry is also damaged there.
const Sample kSamples[] = {
    {"1bit", false},          {"1bit-topdown", false}, {"4bit-topdown", false}, {"4bit", false},
    {"8bit", false},          {"8bit-rle", false},     {"8bit-topdown", false}, {"16bit", false},
    {"16bit-topdown", false}, {"24bit", false},        {"24bit-core", false},   {"24bit-topdown", false},
    {"32bit", true},          {"32bit-topdown", true}, {"32bit-v5", true},
};

class BmpSampleTest : public ::testing::TestWithParam<Sample>
{
};

// Loads each sample twice, without and with LR_CREATEDIBSECTION, because the two results may store
// 16-bit pixels differently and only the second exposes its bits.
TEST_P(BmpSampleTest, DecodesToTheSamePixelsAsTheEncodersPng)
{
    const Sample& sample = GetParam();
    headless::Image expected;
    ASSERT_TRUE(headless::ReadPng(kBmpDir + sample.name + ".png", &expected));
    for (UINT extra : {0u, LR_CREATEDIBSECTION})
    {
        HBITMAP bitmap = LoadBitmapFile(kBmpDir + sample.name + ".bmp", extra);
        ASSERT_NE(bitmap, nullptr);
        headless::Image decoded = headless::CaptureBitmap(bitmap);
        ASSERT_EQ(decoded.width, expected.width);
        ASSERT_EQ(decoded.height, expected.height);
        // A 16-bit DIB section keeps its 5-bit fields, which read back as 5 bits shifted by 3.
        const bool fiveBits = extra == LR_CREATEDIBSECTION && std::strncmp(sample.name, "16bit", 5) == 0;
        // With 5-bit fields a full channel reads back as 31 << 3 = 0xF8 where the PNG has 0xFF;
        // masking both sides with 0xF8 makes them equal. Samples without alpha drop the top byte.
        const uint32_t mask = sample.alpha ? 0xFFFFFFFF : (fiveBits ? 0x00F8F8F8 : 0x00FFFFFF);
        int differences = 0;
        for (size_t i = 0; i < decoded.pixels.size(); ++i)
        {
            // The increment runs only on a mismatch, because && stops before it otherwise. All
            // mismatches are counted, but just the first three are printed.
            if ((decoded.pixels[i] & mask) != (expected.pixels[i] & mask) && differences++ < 3)
            {
                ADD_FAILURE() << sample.name << " pixel " << i % decoded.width << "," << i / decoded.width
                              << ": " << std::hex << decoded.pixels[i] << " instead of "
                              << expected.pixels[i];
            }
        }
        EXPECT_EQ(differences, 0);
        BITMAP description{};
        GetObjectA(bitmap, sizeof(description), &description);
        // The pixel pointer tells the two kinds apart: set for a DIB section, null for the plain
        // bitmap.
        EXPECT_EQ(description.bmBits != nullptr, extra == LR_CREATEDIBSECTION);
        DeleteObject(bitmap);
    }
}

INSTANTIATE_TEST_SUITE_P(ImageMagick, BmpSampleTest, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<Sample>& info)
                         {
                             std::string name = info.param.name;
                             for (char& c : name)
                             {
                                 // GoogleTest accepts only letters, digits and underscores in
                                 // parameter names, so "8bit-rle" becomes "8bit_rle".
                                 c = c == '-' ? '_' : c;
                             }
                             return name;
                         });

// Writes little-endian, as BMP and cursor files store numbers: 118 becomes 76 00 00 00 in hex. The
// buffer is not grown, so at + 4 must not exceed its size.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
}

void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

/** A 4 × 2 run-length 4-bit picture: ImageMagick writes none, so it is put together here, byte by byte. */
TEST(BmpRle4Test, RunsAbsoluteRunsAndLineEndsDecode)
{
    // 54 bytes are the 14-byte file header plus the 40-byte info header; 64 bytes are 16 palette
    // entries of 4 bytes each. The pixel data therefore starts at offset 118.
    std::vector<uint8_t> bytes(54 + 64, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 10, 54 + 64);
    Put32(bytes, 14, 40);
    Put32(bytes, 18, 4);
    // A positive height means the rows are stored bottom-up, which run-length data requires.
    Put32(bytes, 22, 2);
    Put16(bytes, 26, 1);
    Put16(bytes, 28, 4);
    Put32(bytes, 30, BI_RLE4);
    for (int i = 0; i < 16; ++i)
    {
        // Palette entries are stored blue, green, red, reserved, so + 2 sets red. Index 3 becomes
        // red 30, which makes each index recognisable in the decoded pixels.
        bytes[54 + 4 * static_cast<size_t>(i) + 2] = static_cast<uint8_t>(i * 10);
    }
    // Bottom row: a run of 1, 2, 1, 2. Top row: absolute 3, 4, 5 (padded), then a run of one 6. End.
    const uint8_t data[] = {4, 0x12, 0, 0, 0, 3, 0x34, 0x50, 1, 0x60, 0, 0, 0, 1};
    // 4, 0x12 repeats the nibbles 1 and 2 over four pixels, and 0, 0 ends the row. 0, 3 announces
    // three literal pixels held in 0x34, 0x50, whose last nibble is filler. 1, 0x60 adds one
    // pixel, then 0, 0 ends the row and 0, 1 the picture.
    bytes.insert(bytes.end(), std::begin(data), std::end(data));
    // The size field is filled in last because it includes the 14 data bytes: 118 + 14 = 132.
    Put32(bytes, 2, static_cast<uint32_t>(bytes.size()));
    HBITMAP bitmap = LoadBitmapBytes(bytes);
    ASSERT_NE(bitmap, nullptr);
    const headless::Image image = headless::CaptureBitmap(bitmap);
    // Captured pixels run from the top row down, so the second stored row comes first: indices 3,
    // 4, 5, 6 give 30, 40, 50, 60. The comparison is unmasked, so the top byte must be 0.
    const uint32_t expected[] = {30, 40, 50, 60, 10, 20, 10, 20};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(image.pixels[static_cast<size_t>(i)], expected[i] << 16) << "pixel " << i;
    }
    DeleteObject(bitmap);
}

TEST(BmpCorruptTest, TruncatedFilesFailCleanly)
{
    for (const Sample& sample : kSamples)
    {
        const std::vector<uint8_t> bytes = ReadAll(kBmpDir + sample.name + ".bmp");
        // Without this a missing sample would skip the loop below and pass.
        ASSERT_FALSE(bytes.empty());
        // The step grows with the length: 1 byte up to length 8, then 8, 10, 12, 14, 16, 19 and so
        // on. Headers are cut densely and pixel data sparsely, and the full length is never
        // reached.
        for (size_t length = 0; length < bytes.size(); length += 1 + length / 8)
        {
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
            HBITMAP bitmap = LoadBitmapBytes(cut);
            EXPECT_EQ(bitmap, nullptr) << sample.name << " cut to " << length << " bytes";
            DeleteObject(bitmap);
        }
    }
}

TEST(BmpCorruptTest, MalformedHeadersAndDataFailCleanly)
{
    const std::vector<uint8_t> plain = ReadAll(kBmpDir + "24bit.bmp");
    const std::vector<uint8_t> palette = ReadAll(kBmpDir + "4bit.bmp");
    const std::vector<uint8_t> rle = ReadAll(kBmpDir + "8bit-rle.bmp");
    // Shows that the undamaged base loads, so the failures below come from the changes made to it.
    ASSERT_NE(LoadBitmapBytes(plain), nullptr);
    struct Case
    {
        const char* what;
        const std::vector<uint8_t>* base;
        std::function<void(std::vector<uint8_t>&)> change;
    };
    // The offsets are BMP header fields: 10 pixel offset, 14 header size, 18 width, 22 height, 26
    // planes, 28 bits per pixel, 30 compression, 46 colours used. Some values aim at arithmetic: a
    // height of 0x80000000 has no positive counterpart in 32 bits, and a width of 1 << 30 at 3
    // bytes per pixel exceeds a signed 32-bit row size.
    const Case cases[] = {
        {"signature", &plain, [](auto& b) { b[0] = 'X'; }},
        {"pixel offset past the end", &plain, [](auto& b) { Put32(b, 10, 0x7FFFFFFF); }},
        {"pixel offset inside the header", &plain, [](auto& b) { Put32(b, 10, 20); }},
        {"unknown header size", &plain, [](auto& b) { Put32(b, 14, 64); }},
        {"zero width", &plain, [](auto& b) { Put32(b, 18, 0); }},
        {"negative width", &plain, [](auto& b) { Put32(b, 18, 0xFFFFFFF0); }},
        {"huge width", &plain, [](auto& b) { Put32(b, 18, 1 << 30); }},
        {"huge height", &plain, [](auto& b) { Put32(b, 22, 0x80000000); }},
        {"too many pixels", &plain, [](auto& b) { Put32(b, 18, 16384), Put32(b, 22, 16384); }},
        {"two planes", &plain, [](auto& b) { Put16(b, 26, 2); }},
        {"seven bits", &plain, [](auto& b) { Put16(b, 28, 7); }},
        {"JPEG compression", &plain, [](auto& b) { Put32(b, 30, 4); }},
        {"bit fields on 24 bits", &plain, [](auto& b) { Put32(b, 30, 3); }},
        {"more colours than the depth holds", &palette, [](auto& b) { Put32(b, 46, 17); }},
        {"palette index past the colours", &palette,
         [](auto& b)
         {
             Put32(b, 46, 2);
             // With two colours only indices 0 and 1 are valid; 0xFF holds two pixels of index 15.
             b[b.size() - 40] = 0xFF;
         }},
        {"run-length data top-down", &rle, [](auto& b) { Put32(b, 22, static_cast<uint32_t>(-23)); }},
        {"run past the row", &rle,
         [](auto& b)
         {
             const size_t data = b[10] | (b[11] << 8);
             // The first byte of a run is its pixel count, here made longer than the row.
             b[data] = 200;
         }},
        {"delta past the picture", &rle,
         [](auto& b)
         {
             const size_t data = b[10] | (b[11] << 8);
             b[data] = 0;
             // 0, 2 is the delta escape; the next two bytes move right by 0 and on by 200 rows.
             b[data + 1] = 2;
             b[data + 2] = 0;
             b[data + 3] = 200;
         }},
        {"run-length data without its end", &rle, [](auto& b) { b.resize(b.size() - 2); }},
    };
    for (const Case& test : cases)
    {
        // Works on a copy, since several cases share one base.
        std::vector<uint8_t> bytes = *test.base;
        test.change(bytes);
        HBITMAP bitmap = LoadBitmapBytes(bytes);
        EXPECT_EQ(bitmap, nullptr) << test.what;
        DeleteObject(bitmap);
    }
    EXPECT_EQ(LoadImageA(nullptr, kBmpDir.c_str(), IMAGE_BITMAP, 0, 0, kFromFile), nullptr) << "a folder";
    EXPECT_EQ(LoadImageA(nullptr, (kBmpDir + "none.bmp").c_str(), IMAGE_BITMAP, 0, 0, kFromFile), nullptr);
    EXPECT_EQ(LoadImageA(nullptr, (kBmpDir + "24bit.bmp").c_str(), IMAGE_BITMAP, 0, 0, 0), nullptr)
        << "only files are offered";
}

/**
 * Random damage to every sample for a bounded time (PLATFORM_FUZZ_SECONDS,
 * 2 by default): each file must load or fail, never crash or read outside
 * its data, which the sanitizer build checks. Seeds are fixed, so a failure
 * repeats.
 */
TEST(BmpCorruptTest, RandomDamageNeverCrashes)
{
    // Fractions work: "0.5" gives 500 ms. Text that atof cannot read counts as 0, which leaves no
    // runs and fails the check on their number below.
    const char* seconds = std::getenv("PLATFORM_FUZZ_SECONDS");
    const auto budget =
        std::chrono::milliseconds(static_cast<int>((seconds != nullptr ? std::atof(seconds) : 2.0) * 1000));
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::vector<uint8_t>> corpus;
    for (const Sample& sample : kSamples)
    {
        corpus.push_back(ReadAll(kBmpDir + sample.name + ".bmp"));
    }
    int loaded = 0;
    int runs = 0;
    for (uint32_t seed = 1; std::chrono::steady_clock::now() - start < budget; ++seed, ++runs)
    {
        std::mt19937 random(seed);
        // Seeds take the samples in turn: seed 1 uses entry 1, seed 15 wraps to entry 0. Since the
        // generator is rebuilt for each run, one seed alone reproduces its file.
        std::vector<uint8_t> bytes = corpus[seed % corpus.size()];
        const int damage = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < damage; ++i)
        {
            // Headers are where the decisions are: aim most damage at the first 140 bytes.
            const size_t span = random() % 4 != 0 ? std::min<size_t>(140, bytes.size()) : bytes.size();
            const size_t at = random() % span;
            switch (random() % 4)
            {
            case 0:
                bytes[at] = static_cast<uint8_t>(random());
                break;
            case 1:
                bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
                break;
            case 2:
                bytes[at] = (random() % 2) != 0 ? 0xFF : 0x00;
                break;
            default:
                // Since at is below the size, this only shortens the buffer, possibly to nothing.
                bytes.resize(at);
                break;
            }
            // An empty buffer must end the damage, as the next random() % span would divide by
            // zero. The empty file is still loaded.
            if (bytes.empty())
            {
                break;
            }
        }
        HBITMAP bitmap = LoadBitmapBytes(bytes);
        if (bitmap != nullptr)
        {
            BITMAP description{};
            ASSERT_EQ(GetObjectA(bitmap, sizeof(description), &description),
                      static_cast<int>(sizeof(description)))
                << "seed " << seed;
            EXPECT_GT(description.bmWidth, 0) << "seed " << seed;
            ++loaded;
        }
        DeleteObject(bitmap);
    }
    // Guards against a budget so short that the test passes without trying much.
    EXPECT_GT(runs, 100);
    RecordProperty("runs", runs);
    RecordProperty("loaded", loaded);
}

/** A cursor file of one 2 × 2 picture of the given bits per pixel, with its hot spot. */
std::vector<uint8_t> MakeCursorFile(int bitsPerPixel, uint16_t hotX, uint16_t hotY)
{
    std::vector<uint8_t> dib(40, 0);
    Put32(dib, 0, 40);
    Put32(dib, 4, 2);
    // The height covers the colour rows and the mask rows together, so a 2-pixel-high picture
    // states 4.
    Put32(dib, 8, 4);
    Put16(dib, 12, 1);
    Put16(dib, 14, static_cast<uint16_t>(bitsPerPixel));
    if (bitsPerPixel == 32)
    {
        // Bottom row: transparent, half-transparent red; top row: opaque green, opaque blue.
        const uint32_t pixels[] = {0x00000000, 0x80FF0000, 0xFF00FF00, 0xFF0000FF};
        for (uint32_t pixel : pixels)
        {
            for (int i = 0; i < 4; ++i)
            {
                dib.push_back(static_cast<uint8_t>(pixel >> (8 * i)));
            }
        }
    }
    else
    {
        // Two colours; the mask hides the bottom-left pixel.
        const uint8_t palette[] = {0, 0, 0, 0, 255, 255, 255, 0};
        dib.insert(dib.end(), std::begin(palette), std::end(palette));
        // One bit per pixel from the high bit, each row padded to 4 bytes, bottom row first: 0x40
        // makes the right pixel white, 0x80 in the top row the left one.
        const uint8_t rows[] = {0x40, 0, 0, 0, 0x80, 0, 0, 0};
        dib.insert(dib.end(), std::begin(rows), std::end(rows));
    }
    // Both depths carry this mask, laid out like the 1-bit rows; 0x80 sets the bottom-left bit.
    const uint8_t mask[] = {0x80, 0, 0, 0, 0x00, 0, 0, 0};
    dib.insert(dib.end(), std::begin(mask), std::end(mask));

    // 22 bytes are the 6-byte directory header plus one 16-byte entry. At either depth the picture
    // takes 64 bytes, so the file has 86.
    std::vector<uint8_t> file(22 + dib.size(), 0);
    Put16(file, 2, 2);
    Put16(file, 4, 1);
    file[6] = 2;
    file[7] = 2;
    // A cursor entry keeps its hot spot at offsets 10 and 12, where an icon entry has planes and
    // bit count.
    Put16(file, 10, hotX);
    Put16(file, 12, hotY);
    Put32(file, 14, static_cast<uint32_t>(dib.size()));
    Put32(file, 18, 22);
    std::copy(dib.begin(), dib.end(), file.begin() + 22);
    return file;
}

TEST(CursorFileTest, CursorFilesLoadAndDamagedOnesFail)
{
    const std::string path = ScratchPath(".cur");
    for (int bits : {1, 32})
    {
        WriteAll(path, MakeCursorFile(bits, 1, 1));
        HANDLE cursor = LoadImageA(nullptr, path.c_str(), IMAGE_CURSOR, 0, 0, kFromFile);
        EXPECT_NE(cursor, nullptr) << bits << " bits";
        HCURSOR before = GetCursor();
        EXPECT_EQ(SetCursor(static_cast<HCURSOR>(cursor)), before);
        EXPECT_EQ(GetCursor(), cursor);
        // Puts the earlier cursor back first, so the one deleted next is no longer current.
        SetCursor(before);
        EXPECT_TRUE(DeleteObject(cursor));
    }
    std::vector<uint8_t> good = MakeCursorFile(32, 0, 0);
    // The file is small enough to try each shorter length, from 0 to 85 bytes.
    for (size_t length = 0; length < good.size(); ++length)
    {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        WriteAll(path, cut);
        EXPECT_EQ(LoadImageA(nullptr, path.c_str(), IMAGE_CURSOR, 0, 0, kFromFile), nullptr) << length;
    }
    std::vector<uint8_t> icon = good;
    Put16(icon, 2, 1);
    WriteAll(path, icon);
    EXPECT_EQ(LoadImageA(nullptr, path.c_str(), IMAGE_CURSOR, 0, 0, kFromFile), nullptr) << "an icon file";
    std::vector<uint8_t> offset = good;
    // Added in 32 bits, 0xFFFFFFF0 + 64 wraps to 48, which would seem to lie inside the 86-byte
    // file; the range check has to withstand that.
    Put32(offset, 18, 0xFFFFFFF0);
    WriteAll(path, offset);
    EXPECT_EQ(LoadImageA(nullptr, path.c_str(), IMAGE_CURSOR, 0, 0, kFromFile), nullptr) << "entry outside";
    std::remove(path.c_str());
}

} // namespace
