// The window tests' screenshots (support/x) against ImageMagick: a picture of
// known pixels shown in an X window by ImageMagick's display is found in the
// screenshot pixel for pixel, and the PNG the screenshot wrote decodes
// (ImageMagick's convert) to the same pixels as the screenshot holds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"

namespace tamborelle {
namespace {

namespace fs = std::filesystem;

using test::Screen;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Every channel different across the picture and from the others, so a
// swapped channel, a lost bit or a shifted row shows.
std::array<int, 3> PatternAt(int x, int y) {
    return {x * 4 + 1, y * 5 + 2, (x + y) * 2 + 7};
}

// Where the picture's top left pixel lies in the screenshot, when the whole
// picture is there.
std::optional<std::pair<int, int>> FindPattern(const Screen& s) {
    for (int y = 0; y + kHeight <= s.height; ++y) {
        for (int x = 0; x + kWidth <= s.width; ++x) {
            if (s.At(x, y) != PatternAt(0, 0) || s.At(x + 1, y) != PatternAt(1, 0)) {
                continue;
            }
            bool all = true;
            for (int py = 0; py < kHeight && all; ++py) {
                for (int px = 0; px < kWidth && all; ++px) {
                    all = s.At(x + px, y + py) == PatternAt(px, py);
                }
            }
            if (all) {
                return std::pair{x, y};
            }
        }
    }
    return std::nullopt;
}

TEST(ScreenshotTest, ReadsTheScreensPixelsAndWritesThemToThePng) {
    const fs::path folder =
        fs::temp_directory_path() / ("tamborelle-screenshot-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path picture = folder / "pattern.ppm";
    {
        std::ofstream out(picture, std::ios::binary);
        out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                for (const int c : PatternAt(x, y)) {
                    out.put(static_cast<char>(c));
                }
            }
        }
    }
    test::ProgramOptions options;
    options.wrapper = {"display", "-title", "screenshot-pattern", "-geometry", "+40+30", "-borderwidth", "0"};
    options.windowName = "screenshot-pattern";
    test::Program display(picture.string(), options);
    ASSERT_TRUE(display.Window().has_value()) << "ImageMagick's display showed no window";

    const fs::path png = folder / "screen.png";
    Screen shot;
    EXPECT_EQ(test::PollScreen(png,
                               [&](const Screen& s) {
                                   shot = s;
                                   return FindPattern(s) ? std::string()
                                                         : std::string("the picture is not seen");
                               }),
              "");
    ASSERT_GT(shot.width, 0);

    const fs::path raw = folder / "screen.rgb";
    test::Shell("convert " + test::ShellQuote(png.string()) + " -depth 8 " +
                test::ShellQuote("rgb:" + raw.string()));
    std::ifstream in(raw, std::ios::binary);
    const std::vector<unsigned char> decoded{std::istreambuf_iterator<char>(in),
                                             std::istreambuf_iterator<char>()};
    EXPECT_EQ(test::Shell("identify -format '%w %h' " + test::ShellQuote(png.string())),
              std::to_string(shot.width) + " " + std::to_string(shot.height));
    EXPECT_TRUE(decoded == shot.rgb) << "the PNG holds other pixels than the screenshot";
    fs::remove_all(folder);
}

}  // namespace
}  // namespace tamborelle
