/*
 * Checks that a cursor file's kind and picture size can be read without decoding it. WriteCursor
 * makes a good file, Bytes loads it, and the cases each damage a fresh copy, write it back to the
 * same path and read it again, so damage never adds up from one case to the next.
 */
#include "gui/draw/BitmapFileInfo.h"

#include "gui/testing/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace drawing_test;

namespace
{
std::vector<char> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Stores the value with its lowest byte first, as cursor files keep numbers: 0xFFFFFFF0 becomes F0
// FF FF FF. The caller must leave four bytes from `at`, since nothing is checked here.
void Put32(std::vector<char>& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
    {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

TEST(BitmapFileInfo, CursorFilesTellTheirPictureFromTheHeaderAlone)
{
    const std::string folder = MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/cursor.cur";

    // 16 MB of file, 250 MiB of decoded picture: told without decoding it.
    ASSERT_TRUE(WriteCursor(path, 8192, 8000));
    SBitmapFileInfo info = ReadCursorFileInfo(path.c_str());
    EXPECT_EQ(EBitmapFile::Bitmap, info.kind);
    EXPECT_EQ(8192, info.width);
    EXPECT_EQ(8000, info.height);
    EXPECT_EQ(uint64_t{8192} * 8000 * 4, info.DecodedBytes());

    ASSERT_TRUE(WriteCursor(path, 32, 32));
    const std::vector<char> good = Bytes(path);
    // Offsets into the file: type at 2, entry count at 4, the entry from 6 to 21 with its picture
    // offset at 18, then the picture header at 22 with width at 26, height at 30 and compression
    // at 38. The stored height covers colour and mask rows, 64 for a 32-pixel cursor, so 63 cannot
    // be halved.
    const struct
    {
        const char* name;
        std::function<void(std::vector<char>&)> damage;
        EBitmapFile kind;
    } cases[] = {
        {"an icon file", [](std::vector<char>& bytes) { bytes[2] = 1; }, EBitmapFile::OtherFormat},
        {"no entry", [](std::vector<char>& bytes) { bytes[4] = 0; }, EBitmapFile::Corrupt},
        {"a directory cut short", [](std::vector<char>& bytes) { bytes.resize(12); }, EBitmapFile::Corrupt},
        {"an entry past the end", [](std::vector<char>& bytes) { Put32(bytes, 18, 0xFFFFFFF0u); },
         EBitmapFile::Corrupt},
        {"an odd height", [](std::vector<char>& bytes) { Put32(bytes, 30, 63); }, EBitmapFile::Corrupt},
        {"a compressed picture", [](std::vector<char>& bytes) { Put32(bytes, 38, 1); }, EBitmapFile::Corrupt},
        {"a side past the decoder's", [](std::vector<char>& bytes) { Put32(bytes, 26, 20000); },
         EBitmapFile::Corrupt},
    };
    for (const auto& c : cases)
    {
        std::vector<char> bytes = good;
        c.damage(bytes);
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before it is read back.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        EXPECT_EQ(c.kind, ReadCursorFileInfo(path.c_str()).kind) << c.name;
    }
    EXPECT_EQ(EBitmapFile::Missing, ReadCursorFileInfo((folder + "/none.cur").c_str()).kind);
    EXPECT_EQ(EBitmapFile::Missing, ReadCursorFileInfo(folder.c_str()).kind);
    std::filesystem::remove_all(folder);
}
} // namespace
