// A page going out as a person does it, under an X server of its own: strokes
// on two layers, the pages view's export icon, the window's save dialog, and
// the files read back by readers we did not write for the program.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Geometry;
using test::Near;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::ProgramOptions;
using test::Screen;
using test::Shell;
using test::ShellQuote;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The occurrences of text in the whole of what.
int Occurrences(const std::string& what, const std::string& text) {
    int n = 0;
    for (std::size_t at = what.find(text); at != std::string::npos; at = what.find(text, at + 1)) {
        ++n;
    }
    return n;
}

// Asks until the answer starts with want (or about 15 s passed); the last answer.
std::string AskUntilStarting(test::TestSocketClient& script, const std::string& line,
                             const std::string& want) {
    std::string now = script.Send(line);
    for (int i = 0; i < 60 && now.rfind(want, 0) != 0; ++i) {
        std::this_thread::sleep_for(250ms);
        now = script.Send(line);
    }
    return now;
}

void Click(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    test::PointerAway();
}

// A click that waits for the dialog's widgets to take it.
void SlowClick(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
          " sleep 0.2 click 1 sleep 0.3");
}

void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

// A palette icon at (x, y): white strokes on the palette's dark cell (its 21 x
// 21 pixels), not the white of the page.
bool PaletteIconAt(const Screen& s, int x, int y) {
    int white = 0;
    int dark = 0;
    for (int dy = -10; dy <= 10; ++dy) {
        for (int dx = -10; dx <= 10; ++dx) {
            const std::array<int, 3> c = s.At(x + dx, y + dy);
            white += c[0] > 200 && c[1] > 200 && c[2] > 200 ? 1 : 0;
            dark += c[0] < 110 && c[1] < 110 && c[2] < 110 ? 1 : 0;
        }
    }
    return white >= 15 && dark >= 150;
}

class ExportEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Short: the socket's path must fit in a socket address.
        folder_ = fs::temp_directory_path() / ("tamborelle-export-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        // A new home: no pictures folder until the first export makes it.
        fs::create_directories(Home());
        fs::create_directories(folder_ / "run");
        fs::permissions(folder_ / "run", fs::perms::owner_all);
    }
    // TAMBORELLE_E2E_KEEP=1 keeps a passing test's screenshots too, to look at.
    void TearDown() override {
        const char* keep = std::getenv("TAMBORELLE_E2E_KEEP");
        if (!HasFailure() && (keep == nullptr || std::string(keep) != "1")) {
            fs::remove_all(folder_);
        } else {
            std::printf("screenshots and logs kept in %s\n", folder_.c_str());
        }
    }

    fs::path Home() const { return folder_ / "home"; }
    fs::path Log() const { return folder_ / "stderr.txt"; }
    fs::path Png(const std::string& name) const { return folder_ / (name + ".png"); }

    // A new user's environment with the test socket.
    ProgramOptions Options() const {
        ProgramOptions options;
        options.unset = {"TAMBORELLE_DATA_DIR"};
        options.set = {{"HOME", Home().string()},
                       {"XDG_DATA_HOME", (Home() / ".local" / "share").string()},
                       {"XDG_CONFIG_HOME", (Home() / ".config").string()},
                       {"XDG_CACHE_HOME", (Home() / ".cache").string()},
                       {"XDG_RUNTIME_DIR", (folder_ / "run").string()},
                       {"TAMBORELLE_TEST_INPUT", (folder_ / "pen.sock").string()}};
        // The file dialog's lines in the log, and Qt's own dialog, whatever the desktop offers.
        options.set.emplace_back("TAMBORELLE_DEBUG_OUTPUT", "1");
        options.set.emplace_back("TAMBORELLE_OWN_FILE_DIALOG", "1");
        options.stderrFile = Log();
        return options;
    }

    // Waits until the log holds text count times (or the program ended, or the start-up limit passed).
    bool WaitForLog(Program& program, const std::string& text, int count = 1) {
        const auto until = std::chrono::steady_clock::now() + test::kStartupLimit;
        while (Occurrences(ReadAll(Log()), text) < count && program.Running() &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(250ms);
        }
        return Occurrences(ReadAll(Log()), text) >= count;
    }

    fs::path folder_;
};

// A new user paints a stroke, adds a layer in the layers editor and paints a
// second one on it, turns to the pages view and exports the page with its
// export icon through the save dialog, typing "Layers.psd", then again over a
// longer earlier "Flat.png". Each time the dialog opens in the pictures
// folder (made for the first export in the new home) and lists the layered
// image first. The layered image holds the page colour's layer
// and both painted layers, each stroke in its own layer only, as the format's
// own reader, psd-tools and ImageMagick read it; the PNG is its merged image
// and holds exactly the new bytes.
//
// Where a tmpfs can be mounted in a user namespace (no root needed), the
// pictures folder is a small disk of the program's own: once it is full, a
// third export over "Layers.psd" says it failed, leaves the earlier file as it
// was and no temporary file beside it, and the page keeps its layers.
TEST_F(ExportEndToEndTest, APageOfTwoLayersGoesOutAsALayeredImageAndAsAPNGThroughTheSaveDialog) {
    ProgramOptions options = Options();
    const fs::path probe = folder_ / "mount-probe";
    fs::create_directories(probe);
    const bool ownDisk = Shell("unshare -rm sh -c 'mount -t tmpfs -o size=1m tmpfs " +
                               ShellQuote(probe.string()) + " && echo mounted' 2>/dev/null") == "mounted\n";
    if (ownDisk) {
        // The small disk is mounted on the pictures folder, which must be there.
        fs::create_directories(Home() / "Pictures");
        options.wrapper = {"unshare",
                           "-rm",
                           "sh",
                           "-c",
                           "mount -t tmpfs -o size=64m tmpfs \"$0\" || exit 97; exec \"$@\"",
                           (Home() / "Pictures").string()};
        options.windowName = "Tamborelle";
    } else {
        std::printf("no tmpfs can be mounted in a user namespace here: the full-disk export is not tried\n");
    }
    Program program(TAMBORELLE_PROGRAM, options);
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadAll(Log());
    const Geometry g = test::WindowGeometry(*window);
    PageRect page;
    int backgroundProbes = 0;
    ASSERT_EQ(test::WaitForPage(g, Png("export-start"), backgroundProbes, &page), "") << ReadAll(Log());
    ASSERT_EQ(test::WaitUntilAllPaper(Png("export-ready"), page), "");
    test::TestSocketClient script(folder_ / "pen.sock");
    ASSERT_TRUE(script.Connected());

    // The first layer's stroke, a quarter down the page.
    const double firstRow = 0.25;
    const double secondRow = 0.55;
    const auto rowY = [&](double f) { return page.top + static_cast<int>(f * page.Height()); };
    const int x0 = page.left + page.Width() / 10;
    const int x1 = page.right - page.Width() / 4;
    const auto strokeShown = [&](int y, int to) {
        return [&, y, to](const Screen& s) {
            for (int x = x0 + 20; x <= to - 20; x += 30) {
                if (!test::PaintedNear(s, x, y)) {
                    return "no paint at " + std::to_string(x) + ", " + std::to_string(y);
                }
            }
            return std::string();
        };
    };
    test::MouseDrag(x0, x1, rowY(firstRow));
    ASSERT_EQ(PollScreen(Png("export-first-stroke"), strokeShown(rowY(firstRow), x1)), "");

    // The layers editor's add button (its narrow form at the window's right
    // edge), then the second stroke on the new layer.
    const int editorLeft = g.x + g.width - 120;
    const int editorTop = g.y + g.height / 2 - static_cast<int>(0.35 * g.height);
    ASSERT_EQ(script.Send("gopher ShowLayersEditorPopup"), "ok");
    ASSERT_EQ(PollScreen(Png("export-layers-editor"),
                         [&](const Screen& s) {
                             return Near(s.At(editorLeft + 4, editorTop + 300), {239, 239, 239}, 6)
                                        ? std::string()
                                        : std::string("the layers editor is not open");
                         }),
              "");
    Click(editorLeft + 20, editorTop + 20);
    ASSERT_EQ(AskUntilStarting(script, "query LayerCount", "2"), "2") << ReadAll(Log());
    const int x1Second = std::min(x1, editorLeft - 60);
    test::MouseDrag(x0, x1Second, rowY(secondRow));
    ASSERT_EQ(PollScreen(Png("export-second-stroke"), strokeShown(rowY(secondRow), x1Second)), "");
    Key(*window, "F7");

    // The editing bar's page-turning icon (the third from its top) leads to
    // the pages view; its palette's export icon is the fifth of nine in the
    // row under the open page.
    constexpr double kMm = 96.0 / 25.4;
    const int barX = static_cast<int>(std::lround(g.x + 5.0 * kMm));
    Click(barX, static_cast<int>(std::lround(g.y + 21.0 * kMm)));
    const std::string position = AskUntilStarting(script, "query PagePosition", "2 ");
    ASSERT_EQ(position.rfind("2 ", 0), 0u) << position;
    const double pitch = 8.0 * kMm;
    const auto rowIconX = [&](int i) {
        return static_cast<int>(
            std::lround(g.x + g.width / 2.0 - (9 * pitch + 2.0 * kMm) / 2.0 + 5.0 * kMm + i * pitch));
    };
    int paletteY = 0;
    ASSERT_EQ(PollScreen(Png("export-pages"),
                         [&](const Screen& s) {
                             // The editing bar's menu icon gone: the app bar
                             // (in the row's place) goes with it.
                             if (PaletteIconAt(s, barX, static_cast<int>(std::lround(g.y + 5.0 * kMm)))) {
                                 return std::string("the editing bar still shows");
                             }
                             // The lowest band where both end icons show: the
                             // open page's lower edge over the dark ground
                             // above it looks alike.
                             int top = 0;
                             int last = 0;
                             for (int yy = g.y + g.height - 12; yy > g.y + g.height / 2; --yy) {
                                 const bool icons =
                                     PaletteIconAt(s, rowIconX(0), yy) && PaletteIconAt(s, rowIconX(8), yy);
                                 if (icons) {
                                     last = last == 0 ? yy : last;
                                     top = yy;
                                 } else if (last != 0) {
                                     break;
                                 }
                             }
                             paletteY = (top + last) / 2;
                             return top != 0 ? std::string() : std::string("no page palette under the page");
                         }),
              "");

    // The save dialog, centred in the window: its file name field and its
    // accepting button (Qt's own dialog).
    const int cx = g.x + g.width / 2;
    const int cy = g.y + g.height / 2;
    // The program's view of its pictures folder.
    const fs::path pictures = ownDisk ? fs::path("/proc") / std::to_string(program.Pid()) / "root" /
                                            (Home() / "Pictures").relative_path()
                                      : Home() / "Pictures";
    // What went wrong on the way to the written file, or nothing.
    const auto exportAs = [&](const std::string& name, int round, const std::string& done) -> std::string {
        // A journal still saving what page editing left refuses the export
        // (the debug output says so): the user clicks again.
        const std::string opened = "QtFilePicker: the file dialog is open";
        const std::string refused = "nothing exported";
        for (int attempt = 0; attempt < 20 && Occurrences(ReadAll(Log()), opened) < round; ++attempt) {
            const int refusals = Occurrences(ReadAll(Log()), refused);
            // The pointer rests on the icon a second before the press (the
            // palette takes a press only where it saw the pointer come: a
            // frame on a loaded software GPU).
            Shell("xdotool mousemove " + std::to_string(rowIconX(4)) + " " + std::to_string(paletteY) +
                  " sleep 1 click 1 sleep 0.3");
            test::PointerAway();
            const auto until = std::chrono::steady_clock::now() + 20s;
            while (Occurrences(ReadAll(Log()), opened) < round &&
                   Occurrences(ReadAll(Log()), refused) == refusals && program.Running() &&
                   std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(250ms);
            }
        }
        if (Occurrences(ReadAll(Log()), opened) < round) {
            return "no save dialog opened";
        }
        const std::string shown = PollScreen(Png("export-dialog-" + std::to_string(round)), [&](const Screen&
                                                                                                    s) {
            return Near(s.At(cx, cy - 180), {245, 245, 245}, 12) ? std::string() : std::string("no dialog");
        });
        if (!shown.empty()) {
            return shown;
        }
        if (!WaitForLog(program, "QtFilePicker: its accept button reads Save", round)) {
            return "the save dialog's accept button does not read Save";
        }
        // Each time, after the page turn too: in the pictures folder (made
        // in a new home), the layered image offered first.
        const std::string offer = "QtFilePicker: it opens in " + (Home() / "Pictures").string() +
                                  " offering Layered image (.psd) (*.psd *.PSD); PNG image";
        if (!WaitForLog(program, offer, round)) {
            return "the dialog did not open in the pictures folder offering the layered image first";
        }
        SlowClick(cx - 78, cy + 127);
        Key(*window, "ctrl+a");
        Shell("xdotool type --delay 30 " + ShellQuote(name) + " 2>/dev/null");
        test::Screenshot(Png("export-typed-" + std::to_string(round)));
        SlowClick(cx + 116, cy + 172);
        if (!WaitForLog(program, "QtFilePicker: picked 1 file(s)", round)) {
            return "the dialog picked no file";
        }
        if (!WaitForLog(program, done)) {
            return "no \"" + done + "\" in the log";
        }
        test::Screenshot(Png("export-done-" + std::to_string(round)));
        return "";
    };
    ASSERT_EQ(exportAs("Layers.psd", 1, "tamborelle: Success: The page was exported as a layered image\n"),
              "")
        << ReadAll(Log());
    // An earlier, longer file of the flat export's name: replaced whole.
    const fs::path flat = pictures / "Flat.png";
    std::ofstream(flat, std::ios::binary) << std::string(3'000'000, 'x');
    ASSERT_EQ(exportAs("Flat.png", 2, "tamborelle: Success: The page was exported\n"), "") << ReadAll(Log());

    const fs::path layered = pictures / "Layers.psd";
    ASSERT_TRUE(fs::exists(layered)) << ReadAll(Log());
    ASSERT_TRUE(fs::exists(flat));
    EXPECT_LT(fs::file_size(flat), 3'000'000u);
    EXPECT_EQ(ReadAll(flat).substr(1, 3), "PNG");
    // Nothing but the two files (no temporary file left beside them).
    int files = 0;
    for (const auto& entry : fs::directory_iterator(pictures)) {
        files += 1;
        EXPECT_TRUE(entry.path() == layered || entry.path() == flat) << entry.path();
    }
    EXPECT_EQ(files, 2);

    // The strokes as fractions of the page: rows and extents on the screen.
    const auto across = [&](int x) { return static_cast<double>(x - page.left) / page.Width(); };
    std::ostringstream plan;
    plan << "{\"layers\": 2, \"strokes\": [{\"layer\": 1, \"row\": " << firstRow
         << ", \"from\": " << across(x0) << ", \"to\": " << across(x1)
         << "}, {\"layer\": 2, \"row\": " << secondRow << ", \"from\": " << across(x0)
         << ", \"to\": " << across(x1Second) << "}]}";
    const fs::path planFile = folder_ / "strokes.json";
    std::ofstream(planFile) << plan.str();
    const std::string checked =
        Shell("/usr/bin/python3 " +
              ShellQuote(std::string(TAMBORELLE_SOURCE_DIR) + "/tests/e2e/exported_page_check.py") + " " +
              ShellQuote(layered.string()) + " " + ShellQuote(flat.string()) + " " +
              ShellQuote(planFile.string()) + " 2>&1; echo \"exit $?\"");
    std::printf("%s", checked.c_str());
    EXPECT_NE(checked.find("exit 0\n"), std::string::npos) << checked;

    if (ownDisk) {
        const std::string earlier = ReadAll(layered);
        Shell("dd if=/dev/zero of=" + ShellQuote((pictures / "filler").string()) + " bs=64k 2>/dev/null");
        ASSERT_EQ(exportAs("Layers.psd", 3,
                           "tamborelle: Warning: The page could not be exported as a layered image\n"),
                  "")
            << ReadAll(Log());
        EXPECT_TRUE(ReadAll(layered) == earlier) << "the earlier layered image was changed";
        for (const auto& entry : fs::directory_iterator(pictures)) {
            const fs::path name = entry.path().filename();
            EXPECT_TRUE(name == "Layers.psd" || name == "Flat.png" || name == "filler") << entry.path();
        }
        EXPECT_EQ(script.Send("query LayerCount"), "2") << "the page lost a layer";
        fs::remove(pictures / "filler");
    }

    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace
}  // namespace tamborelle
