/*
 * Works out the filter response a graph should show, gives tests a picture to draw into, and
 * compares pictures with stored PNGs. A canvas hands its pixels back one at a time or as a whole
 * image, which can be cropped and then compared. The comparison depends on the environment and on
 * the working directory, since the stored path is relative.
 */
#include "GraphTestSupport.h"

#include "gui/testing/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>

namespace graph_test
{

double PeakMagnitude(double f, double centre, double gainDb, double q, double sampleRate)
{
    // Dividing by 40 gives the square root of the linear gain, because the numerator is widened by
    // a and the denominator narrowed by it. At the centre the ratio is a * a: 20 dB gives a =
    // 3.162 and a magnitude of 10.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * M_PI * centre / sampleRate;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double b[3] = {1.0 + alpha * a, -2.0 * std::cos(w0), 1.0 - alpha * a};
    const double d[3] = {1.0 + alpha / a, -2.0 * std::cos(w0), 1.0 - alpha / a};
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * f / sampleRate);
    const std::complex<double> z2 = z1 * z1;
    return std::abs(b[0] + b[1] * z1 + b[2] * z2) / std::abs(d[0] + d[1] * z1 + d[2] * z2);
}

// The context is made from the bitmap, so the bitmap must stay declared first in the struct; it is
// then also destroyed last.
SCanvas::SCanvas(int width, int height, uint32_t colour)
    : bitmap(std::make_unique<CGUIDIBSection>(SGUISize{width, height}, 32)),
      context(bitmap->CreateDrawContext(nullptr))
{
    drawing_test::Fill32(*bitmap, colour);
}

uint32_t SCanvas::At(int x, int y) const
{
    return drawing_test::Pixel32(*bitmap, x, y) & 0xFFFFFF;
}

headless::Image SCanvas::Image() const
{
    return headless::CaptureBitmap(bitmap->GetHandle());
}

headless::Image Crop(const headless::Image& image, int x, int y, int width, int height)
{
    headless::Image part;
    part.width = width;
    part.height = height;
    for (int row = y; row < y + height; ++row)
    {
        for (int column = x; column < x + width; ++column)
        {
            part.pixels.push_back(image.At(column, row));
        }
    }
    return part;
}

void ExpectMatchesPng(const headless::Image& image, const std::string& name, int tolerance)
{
    const char* binary = std::getenv("PROJECT_BINARY_DIR");
    // Written before any check, so the picture is there to look at when the comparison fails.
    headless::WritePng(image, (binary != nullptr ? std::string(binary) + "/" : ::testing::TempDir()) + name);
    const std::string path = "tests/data/" + name;
    if (std::getenv("WIDGETS_UPDATE_GOLDEN") != nullptr)
    {
        ASSERT_TRUE(headless::WritePng(image, path));
        return;
    }
    headless::Image golden;
    ASSERT_TRUE(headless::ReadPng(path, &golden)) << path;
    // The loops below use the image's size for both pictures, so the sizes must agree first.
    ASSERT_EQ(golden.width, image.width);
    ASSERT_EQ(golden.height, image.height);
    int worst = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            for (int shift : {0, 8, 16})
            {
                // The components become signed before the subtraction: 0x10 against 0x12 gives -2
                // and so 2, where unsigned values would wrap round.
                const int difference = std::abs(static_cast<int>(golden.At(x, y) >> shift & 0xFF) -
                                                static_cast<int>(image.At(x, y) >> shift & 0xFF));
                // Only a strictly larger difference moves the position, so it names the first
                // pixel with the worst one and stays (-1, -1) when the colours are equal.
                if (difference > worst)
                {
                    worst = difference;
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    EXPECT_LE(worst, tolerance) << name << ": worst difference at (" << firstX << ", " << firstY << ")";
}

} // namespace graph_test
