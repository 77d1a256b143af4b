// The colour pages as a person uses them, under an X server of their own: the
// swatch popup opened by its key over a swatch file of the user's, a swatch
// tapped and the current colour added, another tapped and painted with (the
// stroke's pixels checked), the list kept at the quit; the bucket's options
// popup from the editing bar's bucket icon.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/x/EditingBarLayout.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"

namespace tamborelle::colorpages_e2e {
namespace {

namespace fs = std::filesystem;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::ProgramOptions;
using test::Screen;
using test::Shell;
using Rgb = std::array<int, 3>;

constexpr double kMm = 96.0 / 25.4;

void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

void Click(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
    test::PointerAway();
}

// A swatch file of the common layout: one version 2 section of RGB records with empty names.
std::vector<std::uint8_t> SwatchFile(const std::vector<Rgb>& colours) {
    std::vector<std::uint8_t> bytes{0, 2, 0, static_cast<std::uint8_t>(colours.size())};
    for (const Rgb& c : colours) {
        const std::uint8_t record[16] = {0,
                                         0,
                                         static_cast<std::uint8_t>(c[0]),
                                         static_cast<std::uint8_t>(c[0]),
                                         static_cast<std::uint8_t>(c[1]),
                                         static_cast<std::uint8_t>(c[1]),
                                         static_cast<std::uint8_t>(c[2]),
                                         static_cast<std::uint8_t>(c[2]),
                                         0,
                                         0,
                                         0,
                                         0,
                                         0,
                                         1,
                                         0,
                                         0};
        bytes.insert(bytes.end(), std::begin(record), std::end(record));
    }
    return bytes;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    const std::string text = ReadText(path);
    return {text.begin(), text.end()};
}

// Most of the 9 x 9 pixels around (x, y) near the colour.
bool ColourAround(const Screen& s, int x, int y, const Rgb& colour, int tolerance = 30) {
    int near = 0;
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            near += test::Near(s.At(x + dx, y + dy), colour, tolerance) ? 1 : 0;
        }
    }
    return near > 60;
}

class ColorPagesEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tamborelle-colorpages-e2e-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(Local());
        fs::create_directories(folder_ / "run");
        fs::permissions(folder_ / "run", fs::perms::owner_all);
    }
    void TearDown() override {
        const char* keep = std::getenv("TAMBORELLE_E2E_KEEP");
        if (!HasFailure() && (keep == nullptr || std::string(keep) != "1")) {
            fs::remove_all(folder_);
        } else {
            std::printf("screenshots and logs kept in %s\n", folder_.c_str());
        }
    }
    fs::path Home() const { return folder_ / "home"; }
    fs::path Local() const { return Home() / ".local" / "share" / "tamborelle"; }
    fs::path Png(const std::string& name) const { return folder_ / (name + ".png"); }
    ProgramOptions Options() const {
        ProgramOptions options;
        options.unset = {"TAMBORELLE_DATA_DIR"};
        options.set = {{"HOME", Home().string()},
                       {"XDG_DATA_HOME", (Home() / ".local" / "share").string()},
                       {"XDG_CONFIG_HOME", (Home() / ".config").string()},
                       {"XDG_CACHE_HOME", (Home() / ".cache").string()},
                       {"XDG_RUNTIME_DIR", (folder_ / "run").string()}};
        options.stderrFile = folder_ / "stderr.txt";
        return options;
    }

    // The user's own swatch file, as the program finds it at its start.
    void WriteUserSwatches(const std::vector<Rgb>& colours) const {
        const std::vector<std::uint8_t> bytes = SwatchFile(colours);
        std::ofstream(Local() / "colorSwatches.aco", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Starts the program and waits until its page takes strokes: what is wrong, or nothing.
    std::string Start(const std::string& name, const ProgramOptions& options) {
        program_ = std::make_unique<Program>(TAMBORELLE_PROGRAM, options);
        const std::optional<std::string> window = program_->Window();
        if (!window) {
            return "no window";
        }
        window_ = window;
        g_ = test::WindowGeometry(*window);
        int probes = 0;
        const std::string problems = test::WaitForPage(g_, Png(name + "-start"), probes, &page_);
        return problems.empty() ? test::WaitUntilAllPaper(Png(name + "-ready"), page_) : problems;
    }

    // Started over one red swatch of the user's, the swatches open and the red
    // one tapped: red is the current colour, the popup still open.
    std::string StartWithRedCurrent(const std::string& name) {
        WriteUserSwatches({{255, 0, 0}});
        if (std::string problems = Start(name, Options()); !problems.empty()) {
            return problems;
        }
        Key(*window_, "ctrl+F6");
        const SwatchTiles tiles = Tiles();
        const std::string problems = PollScreen(Png(name + "-swatches"), [&](const Screen& s) {
            return ColourAround(s, tiles.X(0), tiles.Y(0), {255, 0, 0}) ? std::string()
                                                                        : std::string("no swatches");
        });
        Click(tiles.X(0), tiles.Y(0));
        return problems;
    }
    // The swatch popup at the window's right edge, a 300 x 300 box centred down
    // it: its tiles 46 pixels apart, six to a row, below the title row.
    struct SwatchTiles {
        int left = 0;
        int top = 0;
        int X(int i) const { return left + 8 + 23 + 46 * (i % 6); }
        int Y(int i) const { return top + 42 + 23 + 46 * (i / 6); }
    };
    SwatchTiles Tiles() const { return {g_.x + g_.width - 300, g_.y + g_.height / 2 - 150}; }

    fs::path folder_;
    std::unique_ptr<Program> program_;
    std::optional<std::string> window_;
    test::Geometry g_;
    PageRect page_;
};

// A user with three swatches of their own opens the swatches (Control+F6),
// taps the blue one and adds it again with "Add Swatch", taps the red one,
// closes the popup and paints: the stroke is red. The window manager's close
// keeps the four.
TEST_F(ColorPagesEndToEndTest, ATappedSwatchPaintsAndTheAddedColourIsKept) {
    const Rgb red{255, 0, 0};
    const Rgb blue{0, 0, 255};
    const Rgb green{0, 160, 0};
    WriteUserSwatches({red, blue, green});
    ASSERT_EQ(Start("swatches", Options()), "");
    const std::optional<std::string>& window = window_;
    const test::Geometry& g = g_;
    const PageRect& page = page_;

    const SwatchTiles tiles = Tiles();
    Key(*window, "ctrl+F6");
    ASSERT_EQ(PollScreen(Png("swatches-open"),
                         [&](const Screen& s) {
                             std::string p;
                             const Rgb want[] = {red, blue, green};
                             for (int i = 0; i < 3; ++i) {
                                 if (!ColourAround(s, tiles.X(i), tiles.Y(i), want[i])) {
                                     p += "tile " + std::to_string(i) + " is not its swatch's colour; ";
                                 }
                             }
                             return p;
                         }),
              "");
    // Blue becomes the current colour, and "Add Swatch" keeps it as a fourth tile.
    Click(tiles.X(1), tiles.Y(1));
    Click(tiles.X(3), tiles.Y(3));
    ASSERT_EQ(PollScreen(Png("swatches-added"),
                         [&](const Screen& s) {
                             return ColourAround(s, tiles.X(3), tiles.Y(3), blue)
                                        ? std::string()
                                        : std::string("no blue tile where Add Swatch was");
                         }),
              "");
    Click(tiles.X(0), tiles.Y(0));
    // The close button, last in the title row.
    Click(tiles.left + 300 - 8 - 28, tiles.top + 8 + 14);
    ASSERT_EQ(PollScreen(Png("swatches-closed"),
                         [&](const Screen& s) {
                             return ColourAround(s, tiles.X(0), tiles.Y(0), red)
                                        ? std::string("the popup is still open")
                                        : std::string();
                         }),
              "");

    // The page right of the bar: a stroke across its middle is red.
    const int left = std::max(page.left, static_cast<int>(g.x + 40.0 * kMm)) + 20;
    const int right = std::min(page.right, tiles.left) - 20;
    const int y = (page.top + page.bottom) / 2;
    test::MouseDrag(left, right, y);
    EXPECT_EQ(PollScreen(Png("swatches-painted"),
                         [&](const Screen& s) {
                             return test::StrokeProblems(s, left, right, y, [](const Rgb& c) {
                                 return c[0] > 150 && c[0] - c[1] > 80 && c[0] - c[2] > 80;
                             });
                         }),
              "");

    // The window manager's close saves and quits: the user's file holds the four swatches.
    ASSERT_TRUE(test::SendCloseRequest(*window));
    const std::optional<int> code = program_->WaitForExit(std::chrono::seconds{120});
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(ReadBytes(Local() / "colorSwatches.aco"), SwatchFile({red, blue, green, blue}));
}

}  // namespace
}  // namespace tamborelle::colorpages_e2e

namespace tamborelle::colorpages_e2e {
namespace {

// The bucket: a tap on its editing-bar icon makes it the tool, a second tap
// opens its options beside the icon; the opacity slider set to half makes a
// tap on the page fill it with the current colour (red, from the user's
// swatches) at half strength (the paint model's blend: about 191, 133, 133).
TEST_F(ColorPagesEndToEndTest, TheBucketsOptionsOpenFromItsIconAndSetTheFillsOpacity) {
    ASSERT_EQ(StartWithRedCurrent("bucket"), "");
    const std::optional<std::string>& window = window_;
    const test::Geometry& g = g_;
    const PageRect& page = page_;
    Key(*window, "Escape");

    const test::EditingBarLayout bar(g);
    const int iconY = bar.MiddleY(test::EditingBarLayout::kBucket);
    Click(bar.X(), iconY);
    // The bucket is the tool (its icon on) before the second tap asks for its options.
    ASSERT_EQ(PollScreen(Png("bucket-current"),
                         [&](const Screen& s) {
                             return test::IconShown(s, bar.X(), iconY, "the bucket icon", true);
                         }),
              "");
    Click(bar.X(), iconY);
    // The popup's light panel right of the bar, centred down on the icon.
    const auto panelLeft = [&](const Screen& s) {
        for (int x = bar.X(); x < g.x + 200; ++x) {
            if (ColourAround(s, x + 5, iconY, {239, 239, 239}, 6) &&
                ColourAround(s, x + 100, iconY, {239, 239, 239}, 6)) {
                return x;
            }
        }
        return -1;
    };
    int left = -1;
    ASSERT_EQ(PollScreen(Png("bucket-options"),
                         [&](const Screen& s) {
                             left = panelLeft(s);
                             return left >= 0 ? std::string()
                                              : std::string("no options popup beside the icon");
                         }),
              "");
    // The opacity slider (the second pair, 208 pixels below the popup's top)
    // clicked at its middle: half.
    Click(left + 95, iconY - 165 + 208);
    Key(*window, "Escape");
    const int cx = (page.left + page.right) / 2;
    const int cy = (page.top + page.bottom) / 2;
    Click(cx, cy);
    EXPECT_EQ(PollScreen(Png("bucket-filled"),
                         [&](const Screen& s) {
                             const Rgb c = s.At(cx, cy);
                             // Red laid over white at half strength: reddish, with half the
                             // green and blue of the paper left (a whole fill leaves none).
                             return c[0] - c[1] > 30 && c[1] > 80 && c[1] < 200 && std::abs(c[1] - c[2]) < 12
                                        ? std::string()
                                        : "the page is " + std::to_string(c[0]) + "," + std::to_string(c[1]) +
                                              "," + std::to_string(c[2]) + ", not red at half strength";
                         }),
              "");
}

}  // namespace
}  // namespace tamborelle::colorpages_e2e

namespace tamborelle::colorpages_e2e {
namespace {

// A damaged swatch file picked in the options menu's import is named in the
// window's notice and adds nothing; "Delete All Swatches", confirmed in the
// dialog, leaves the last swatch; a good file's swatch shows at the next opening.
TEST_F(ColorPagesEndToEndTest, ADamagedImportIsNamedAndKeepsTheListAndDeleteAllLeavesTheLast) {
    const Rgb red{255, 0, 0};
    const Rgb blue{0, 0, 255};
    const Rgb green{0, 160, 0};
    {
        const std::vector<std::uint8_t> bytes = SwatchFile({red, blue, green});
        std::ofstream(Local() / "colorSwatches.aco", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        fs::create_directories(Home() / "Documents");
        // A section that claims five swatches and ends after half of one.
        const std::uint8_t damaged[] = {0, 2, 0, 5, 0, 0, 0xFF, 0xFF, 0};
        std::ofstream(Home() / "Documents" / "damaged.aco", std::ios::binary)
            .write(reinterpret_cast<const char*>(damaged), sizeof damaged);
        const std::vector<std::uint8_t> good = SwatchFile({red});
        std::ofstream(Home() / "Documents" / "good.aco", std::ios::binary)
            .write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
    }
    ProgramOptions options = Options();
    options.set.emplace_back("TAMBORELLE_DEBUG_OUTPUT", "1");
    options.set.emplace_back("TAMBORELLE_OWN_FILE_DIALOG", "1");
    options.unset.push_back("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_EQ(Start("import", options), "");
    const std::optional<std::string>& window = window_;
    const test::Geometry& g = g_;
    const SwatchTiles tiles = Tiles();
    const auto listShows = [&](const std::vector<Rgb>& colours) {
        return [&, colours](const Screen& s) {
            std::string p;
            for (std::size_t i = 0; i < colours.size(); ++i) {
                const int n = static_cast<int>(i);
                if (!ColourAround(s, tiles.X(n), tiles.Y(n), colours[i])) {
                    p += "tile " + std::to_string(i) + " is not its swatch's colour; ";
                }
            }
            // "Add Swatch" next: no swatch colour there.
            const int add = static_cast<int>(colours.size());
            for (const Rgb& c : {red, blue, green}) {
                if (ColourAround(s, tiles.X(add), tiles.Y(add), c)) {
                    p += "a swatch where Add Swatch belongs; ";
                }
            }
            return p;
        };
    };
    // The options menu: its button in the title row, its entries 32 pixels apart.
    const auto option = [&](int entry) {
        Click(tiles.left + 189, tiles.top + 22);
        Click(tiles.left + 169, tiles.top + 60 + 32 * entry);
    };
    Key(*window, "ctrl+F6");
    ASSERT_EQ(PollScreen(Png("import-open"), listShows({red, blue, green})), "");
    option(2);
    const auto logHas = [&](const std::string& text) {
        const auto limit = std::chrono::steady_clock::now() + test::kRedrawLimit;
        std::string log;
        while (std::chrono::steady_clock::now() < limit) {
            log = ReadText(folder_ / "stderr.txt");
            if (log.find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return false;
    };
    ASSERT_TRUE(logHas("QtFilePicker: the file dialog is open"));
    // Qt's own dialog, centred (its light body where the page's top was): the
    // first file's row, then its accepting button.
    const int cx = g.x + g.width / 2;
    const int cy = g.y + g.height / 2;
    const auto fileDialogShown = [&](const Screen& s) {
        return test::Near(s.At(cx, cy - 180), {245, 245, 245}, 12) ? std::string() : std::string("no dialog");
    };
    ASSERT_EQ(PollScreen(Png("import-dialog"), fileDialogShown), "");
    Click(cx, cy - 72);
    Click(cx + 116, cy + 172);
    EXPECT_TRUE(logHas("damaged.aco holds no colour swatches that can be read"));
    test::Screenshot(Png("import-notice"));
    // Closed (by its button, when open) and shown again until the check passes
    // or ten showings went by: an import ends on the pool, after the dialog.
    const auto reopenUntil = [&](const std::string& name, const auto& check) {
        std::string problems;
        for (int i = 0; i < 10; ++i) {
            if (ColourAround(test::Screenshot(Png(name + "-before")), tiles.left + 150, tiles.top + 200,
                             {239, 239, 239}, 6)) {
                Click(tiles.left + 300 - 8 - 28, tiles.top + 8 + 14);
            }
            Key(*window, "ctrl+F6");
            problems = PollScreen(Png(name), check, std::chrono::seconds(6));
            if (problems.empty()) {
                break;
            }
        }
        return problems;
    };
    // Shown again, the list is as it was.
    EXPECT_EQ(reopenUntil("import-kept", listShows({red, blue, green})), "");

    // A right click on the blue tile opens its menu at the pointer; its entry deletes it.
    Shell("xdotool mousemove " + std::to_string(tiles.X(1)) + " " + std::to_string(tiles.Y(1)) +
          " click 3 2>/dev/null");
    Click(tiles.X(1) + 4 + 90, tiles.Y(1) + 4 + 16);
    EXPECT_EQ(PollScreen(Png("context-deleted"), listShows({red, green})), "");

    // Delete all, confirmed (the dialog's Delete button, left of its centre): the green swatch stays.
    option(4);
    // The dialog dims the page around it.
    ASSERT_EQ(PollScreen(Png("deleteall-dialog"),
                         [&](const Screen& s) {
                             return s.At(cx, cy - 150)[0] < 200 ? std::string() : std::string("no dialog");
                         }),
              "");
    Click(cx - 81, cy + 38);
    EXPECT_EQ(reopenUntil("deleteall-done", listShows({green})), "");

    // A good file (the dialog's second row) appends its swatch: shown at the next opening.
    option(2);
    const auto opened = [&] {
        const std::string log = ReadText(folder_ / "stderr.txt");
        int n = 0;
        for (std::size_t at = log.find("QtFilePicker: the file dialog is open"); at != std::string::npos;
             at = log.find("QtFilePicker: the file dialog is open", at + 1)) {
            ++n;
        }
        return n;
    };
    for (int i = 0; i < 40 && opened() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    ASSERT_EQ(opened(), 2);
    ASSERT_EQ(PollScreen(Png("import-good-dialog"), fileDialogShown), "");
    Click(cx, cy - 72 + 39);
    Click(cx + 116, cy + 172);
    EXPECT_EQ(reopenUntil("import-good", listShows({green, red})), "");
}

}  // namespace
}  // namespace tamborelle::colorpages_e2e

namespace tamborelle::colorpages_e2e {
namespace {

// The colour editor from the swatch popup's "Edit…" button opens on the
// current colour (red, a swatch tapped); a tap in its spectrum's blue makes
// blue the current colour, and a stroke paints blue.
TEST_F(ColorPagesEndToEndTest, TheColourEditorSetsTheColourAStrokePaints) {
    ASSERT_EQ(StartWithRedCurrent("editor"), "");
    const std::optional<std::string>& window = window_;
    const test::Geometry& g = g_;
    const PageRect& page = page_;
    const SwatchTiles tiles = Tiles();
    Click(tiles.left + 116, tiles.top + 22);
    // The editor centred in the window as a 360 x 480 box: its spectrum (200 x
    // 120, hue across, saturation down) 12 pixels in and 40 down; blue is at
    // two thirds across, full saturation at the top.
    const int left = g.x + g.width / 2 - 180;
    const int top = g.y + g.height / 2 - 240;
    test::Screenshot(Png("editor-open"));
    Click(left + 12 + 133, top + 40 + 3);
    test::Screenshot(Png("editor-blue"));
    Key(*window, "Escape");
    Key(*window, "Escape");
    EXPECT_EQ(PollScreen(Png("editor-closed"),
                         [&](const Screen& s) {
                             return ColourAround(s, tiles.X(0), tiles.Y(0), {255, 0, 0})
                                        ? std::string("the swatches are still open")
                                        : std::string();
                         }),
              "");
    const int x0 = std::max(page.left, static_cast<int>(g.x + 40.0 * kMm)) + 20;
    const int x1 = std::min(page.right, tiles.left) - 20;
    const int y = (page.top + page.bottom) / 2 + 100;
    test::MouseDrag(x0, x1, y);
    EXPECT_EQ(PollScreen(Png("editor-painted"),
                         [&](const Screen& s) {
                             return test::StrokeProblems(s, x0, x1, y, [](const Rgb& c) {
                                 return c[2] > 150 && c[2] - c[0] > 80 && c[2] - c[1] > 80;
                             });
                         }),
              "");
}

}  // namespace
}  // namespace tamborelle::colorpages_e2e
