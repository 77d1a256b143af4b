// The page going out to other programs and the page reports, as a person
// meets them under an X server of the test's own: a snapshot from the page
// palette's camera (a still picture stands in for the camera) becomes a page
// "Snapshot"; Ctrl+C puts it on the clipboard, which another program reads
// (the same pixels, pHYs in the PNG, a TIFF with its transparency); Ctrl+X
// clears the layer once it is copied; Ctrl+V takes the program's own copy
// back; and the palette's share hands a PNG file to the desktop. The
// camera's own capture page, fed a picture in place of a camera, cancels and
// takes a photo; with no camera the icon only says so. A page whose layer
// file is lost while the program runs is reported and repaired.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/BmpFile.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle {
// Named: the helpers must not meet the other end-to-end files' in a batched build.
namespace sharecopye2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Geometry;
using test::Near;
using test::PageRect;
using test::Program;
using test::ProgramOptions;
using test::Screen;
using test::Screenshot;
using test::Shell;
using test::ShellQuote;

constexpr std::array<int, 3> kPhoto = {30, 160, 60};
constexpr int kPhotoWidth = 400;
constexpr int kPhotoHeight = 300;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

void Click(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    test::PointerAway();
}

// How many pixels of the rectangle (every other one) are near the colour.
int PixelsNear(const Screen& s, int left, int top, int right, int bottom, const std::array<int, 3>& rgb) {
    int n = 0;
    for (int y = top; y < bottom; y += 2) {
        for (int x = left; x < right; x += 2) {
            n += Near(s.At(x, y), rgb, 12) ? 1 : 0;
        }
    }
    return n;
}

// A picture file's size and pixels, read by ImageMagick (not our reader).
struct Picture {
    int width = 0;
    int height = 0;
    std::string rgba;
};
Picture ReadPicture(const fs::path& file) {
    Picture p;
    std::istringstream size(Shell("identify -format '%w %h' " + ShellQuote(file.string()) + " 2>/dev/null"));
    size >> p.width >> p.height;
    const fs::path raw = file.string() + ".rgba";
    Shell("convert " + ShellQuote(file.string()) + " -depth 8 rgba:" + ShellQuote(raw.string()) +
          " 2>/dev/null");
    p.rgba = ReadFile(raw);
    return p;
}
// Pixels whose colour is off by more than 3 or whose alpha is not the one given.
int PixelsOff(const Picture& p, const std::array<int, 3>& rgb, int alpha) {
    int off = 0;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
        const auto c = [&](std::size_t k) {
            return static_cast<int>(static_cast<unsigned char>(p.rgba[i + k]));
        };
        off += std::abs(c(0) - rgb[0]) > 3 || std::abs(c(1) - rgb[1]) > 3 || std::abs(c(2) - rgb[2]) > 3 ||
                       c(3) != alpha
                   ? 1
                   : 0;
    }
    return off;
}

class ShareCopyEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() / ("tamborelle-e2e-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(Home());
        fs::create_directories(folder_ / "run");
        fs::create_directories(folder_ / "user");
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
    fs::path Data() const { return Home() / ".local" / "share" / "tamborelle"; }
    fs::path User() const { return folder_ / "user"; }
    fs::path Socket() const { return folder_ / "input.sock"; }
    fs::path Log() const { return folder_ / "stderr.txt"; }
    fs::path Png(const std::string& name) const { return folder_ / (name + ".png"); }

    // camera: the variable that names the photo ("TAMBORELLE_FAKE_CAMERA" answers
    // it at once, "TAMBORELLE_CAMERA_FEED" feeds the capture page); empty: none.
    ProgramOptions Options(const std::string& camera = "TAMBORELLE_FAKE_CAMERA") const {
        ProgramOptions options = test::NewUserOptions(Home(), folder_ / "run", Socket(), Log());
        if (!camera.empty()) {
            options.set.emplace_back(camera, (User() / "photo.bmp").string());
        }
        options.set.emplace_back("TAMBORELLE_DEBUG_OUTPUT", "1");
        return options;
    }

    // Waits until the log holds text after `from` (or the program ended, or the limit passed).
    bool WaitForLog(Program& program, const std::string& text, std::size_t from = 0) {
        const auto until = std::chrono::steady_clock::now() + test::kStartupLimit;
        const auto found = [&] { return ReadFile(Log()).find(text, from) != std::string::npos; };
        while (!found() && program.Running() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(250ms);
        }
        return found();
    }

    static std::string AskUntil(test::TestSocketClient& socket, const std::string& line,
                                const std::function<bool(const std::string&)>& want,
                                std::chrono::seconds limit = 120s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        std::string answer = socket.Send(line);
        while (!want(answer) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(250ms);
            answer = socket.Send(line);
        }
        return answer;
    }

    // What another program's paste reads from the clipboard as that type, into
    // the file, once the clipboard offers it and (when given) it differs from
    // `before`; empty on time-out.
    std::string ReadClipboardUntil(const std::string& type, const fs::path& file,
                                   const std::string& before = {}) {
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < until) {
            const std::string code = Shell(ShellQuote(TAMBORELLE_CLIPBOARD_READER) + " " + ShellQuote(type) +
                                           " " + ShellQuote(file.string()) + " 2>/dev/null; echo $?");
            if (code.rfind("0", 0) == 0) {
                const std::string read = ReadFile(file);
                if (!read.empty() && read != before) {
                    return read;
                }
            }
            std::this_thread::sleep_for(250ms);
        }
        return {};
    }

    // Escape until the pages view shows; its position ("2 <page>/<count>").
    static std::string ToPagesView(test::TestSocketClient& socket, const std::string& window) {
        std::string position = socket.Send("query PagePosition");
        for (int i = 0; i < 10 && !InView('2', position); ++i) {
            Key(window, "Escape");
            position = AskUntil(
                socket, "query PagePosition", [](const std::string& a) { return InView('2', a); }, 5s);
        }
        return position;
    }
    static bool InView(char mode, const std::string& position) {
        return position.size() > 2 && position[0] == mode && position[1] == ' ';
    }

    fs::path folder_;
};

// The page palette is a row of nine icons midway between the open page's
// bottom and the window's (the row the journal palettes' case finds): the
// camera is the seventh, share the sixth, page editing the ninth.
struct PagePalette {
    Geometry g;
    int row = 0;
    int IconX(int i) const {
        constexpr double kMm = 96.0 / 25.4;
        const double pitch = 8.0 * kMm;
        const double gap = 2.0 * kMm;
        const double left = g.x + g.width / 2.0 - (9 * pitch + gap) / 2.0;
        return static_cast<int>(std::lround(left + gap + 3.0 * kMm + i * pitch));
    }
    // White strokes in every icon's cell, a dark backdrop between the first two.
    std::string Shown(const Screen& s) const {
        const auto white = [](const std::array<int, 3>& c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; };
        std::string problems;
        for (int i = 0; i < 9; ++i) {
            int strokes = 0;
            for (int dy = -10; dy <= 10; ++dy) {
                for (int dx = -10; dx <= 10; ++dx) {
                    strokes += white(s.At(IconX(i) + dx, row + dy)) ? 1 : 0;
                }
            }
            if (strokes < 15 || strokes > 400) {
                problems +=
                    "icon " + std::to_string(i) + " shows " + std::to_string(strokes) + " white pixels; ";
            }
        }
        const std::array<int, 3> between = s.At((IconX(0) + IconX(1)) / 2, row);
        if (between[0] > 45 || between[1] > 45 || between[2] > 45) {
            problems += "no dark backdrop between the first icons; ";
        }
        return problems;
    }
    // Finds the row under the white page in the window's middle, once every icon shows.
    std::string FindRow(const std::filesystem::path& png) {
        return test::PollScreen(png, [&](const Screen& s) {
            const int x = g.x + g.width / 2;
            int y = g.y + g.height / 2;
            const auto white = [&](int yy) {
                const auto c = s.At(x, yy);
                return c[0] > 200 && c[1] > 200 && c[2] > 200;
            };
            if (!white(y)) {
                return std::string("no open page in the window's middle");
            }
            while (y < g.y + g.height - 1 && white(y)) {
                ++y;
            }
            row = (y + g.y + g.height) / 2;
            return Shown(s);
        });
    }
    static constexpr int kShare = 5;
    static constexpr int kCamera = 6;
    static constexpr int kEdit = 8;
};

// The new user's page in page editing; the camera in the pages view makes a
// page "Snapshot" of the still picture, shown as the last page. In its
// editing Ctrl+C offers the picture: another program reads the same pixels
// as PNG (with pHYs) and a TIFF file keeping the alpha; Ctrl+X clears the
// layer (the picture leaves the screen) once copied; Ctrl+V pastes the
// program's own copy back. The palette's share puts a PNG file of the page
// on the clipboard and says where it is.
TEST_F(ShareCopyEndToEndTest, ASnapshotIsCopiedCutPastedAndShared) {
    test::WriteSolidBmp(User() / "photo.bmp", kPhotoWidth, kPhotoHeight, kPhoto);
    PagePalette palette;
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadFile(Log());
    palette.g = test::WindowGeometry(*window);
    const Geometry& g = palette.g;
    int probes = 0;
    PageRect page;
    ASSERT_EQ(test::WaitForPage(g, Png("started"), probes, &page), "") << ReadFile(Log());
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());

    // The pages view.
    const auto inView = [](char mode) { return [mode](const std::string& a) { return InView(mode, a); }; };
    std::string position = ToPagesView(socket, *window);
    ASSERT_TRUE(inView('2')(position)) << position;
    const int pages = std::atoi(position.substr(position.find('/') + 1).c_str());
    ASSERT_GT(pages, 0) << position;
    ASSERT_EQ(palette.FindRow(Png("pages-view")), "");

    // The camera: a new last page of the still picture.
    Click(palette.IconX(PagePalette::kCamera), palette.row);
    const std::string last = "2 " + std::to_string(pages + 1) + "/" + std::to_string(pages + 1);
    ASSERT_EQ(AskUntil(socket, "query PagePosition", [&](const std::string& a) { return a == last; }), last)
        << ReadFile(Log());
    EXPECT_EQ(test::PollScreen(Png("snapshot-page"),
                               [&](const Screen& s) {
                                   const int cx = g.x + g.width / 2;
                                   const int cy = g.y + g.height / 2;
                                   return PixelsNear(s, cx - 20, cy - 20, cx + 20, cy + 20, kPhoto) > 300
                                              ? std::string()
                                              : std::string("the snapshot is not in the page's middle");
                               }),
              "");

    // Its editing: Ctrl+C.
    Click(palette.IconX(PagePalette::kEdit), palette.row);
    ASSERT_TRUE(inView('4')(AskUntil(socket, "query PagePosition", inView('4')))) << ReadFile(Log());
    ASSERT_EQ(test::WaitForPage(g, Png("snapshot-editing"), probes, &page), "") << ReadFile(Log());
    const int cx = (page.left + page.right) / 2;
    const int cy = (page.top + page.bottom) / 2;
    const auto photoShown = [&](bool shown) {
        return [&, shown](const Screen& s) {
            const bool there = PixelsNear(s, cx - 20, cy - 20, cx + 20, cy + 20, kPhoto) > 300;
            return there == shown ? std::string() : std::string(shown ? "no picture" : "the picture stayed");
        };
    };
    ASSERT_EQ(test::PollScreen(Png("before-copy"), photoShown(true)), "");
    Key(*window, "ctrl+c");
    const std::string png = ReadClipboardUntil("image/png", folder_ / "copied.png");
    ASSERT_FALSE(png.empty()) << ReadFile(Log());
    const Picture copied = ReadPicture(folder_ / "copied.png");
    EXPECT_EQ(copied.width, kPhotoWidth) << "the layer's picture, over its own bounds";
    EXPECT_EQ(copied.height, kPhotoHeight);
    EXPECT_EQ(PixelsOff(copied, kPhoto, 255), 0) << "the page's pixels";
    const std::string pngcheck =
        Shell("pngcheck -v " + ShellQuote((folder_ / "copied.png").string()) + " 2>&1");
    EXPECT_NE(pngcheck.find("chunk pHYs"), std::string::npos) << pngcheck;
    EXPECT_NE(pngcheck.find("pixels/meter"), std::string::npos) << pngcheck;
    const std::string uris = ReadClipboardUntil("text/uri-list", folder_ / "copied.uris");
    ASSERT_EQ(uris.rfind("file://", 0), 0u) << uris;
    const fs::path tiff = uris.substr(7, uris.find_first_of("\r\n") - 7);
    EXPECT_EQ(tiff.extension(), ".tif");
    const std::string tiffinfo = Shell("tiffinfo " + ShellQuote(tiff.string()) + " 2>&1");
    EXPECT_NE(tiffinfo.find("Extra Samples: 1<"), std::string::npos) << "the alpha is kept: " << tiffinfo;
    EXPECT_NE(tiffinfo.find("Resolution:"), std::string::npos) << tiffinfo;

    // Ctrl+X: copied again (a new TIFF), then the layer is clear.
    Key(*window, "ctrl+x");
    const std::string cutUris = ReadClipboardUntil("text/uri-list", folder_ / "cut.uris", uris);
    ASSERT_FALSE(cutUris.empty()) << ReadFile(Log());
    EXPECT_FALSE(fs::exists(tiff)) << "the copy before's file goes";
    EXPECT_EQ(test::PollScreen(Png("cut"), photoShown(false)), "");
    const Picture cut = ReadPicture(folder_ / "copied.png");
    EXPECT_EQ(PixelsOff(cut, kPhoto, 255), 0) << "the clipboard keeps what was cut";

    // Ctrl+V: the program's own copy, as a new layer.
    const std::string layers = socket.Send("query LayerCount");
    Key(*window, "ctrl+v");
    const std::string more = std::to_string(std::atoi(layers.c_str()) + 1);
    EXPECT_EQ(AskUntil(socket, "query LayerCount", [&](const std::string& a) { return a == more; }), more);
    EXPECT_EQ(test::PollScreen(Png("pasted"), photoShown(true)), "");

    // The share, from the pages view's palette.
    // (Escape first leaves the transform tool the paste made current.)
    position = ToPagesView(socket, *window);
    ASSERT_TRUE(inView('2')(position)) << position << ReadFile(Log());
    ASSERT_EQ(test::PollScreen(Png("pages-view-again"), [&](const Screen& s) { return palette.Shown(s); }),
              "");
    const std::size_t logged = ReadFile(Log()).size();
    Click(palette.IconX(PagePalette::kShare), palette.row);
    EXPECT_TRUE(WaitForLog(program, "The page is on the clipboard and saved as", logged)) << ReadFile(Log());
    const std::string shared = ReadClipboardUntil("text/uri-list", folder_ / "shared.uris", cutUris);
    ASSERT_EQ(shared.rfind("file://", 0), 0u) << shared;
    const fs::path sharedFile = shared.substr(7, shared.find_first_of("\r\n") - 7);
    EXPECT_EQ(sharedFile.extension(), ".png");
    EXPECT_NE(Shell("pngcheck -v " + ShellQuote(sharedFile.string()) + " 2>&1").find("chunk pHYs"),
              std::string::npos);
    const Picture sharedPicture = ReadPicture(sharedFile);
    EXPECT_GT(sharedPicture.width, kPhotoWidth) << "the whole page";
    Screenshot(Png("shared"));

    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << ReadFile(Log());
}

// Where a shown item of that name is on the screen ("query rect" is in the window), once shown.
std::optional<std::pair<int, int>> MiddleOf(test::TestSocketClient& socket, const Geometry& g,
                                            const std::string& name) {
    for (int i = 0; i < 120; ++i) {
        std::istringstream answer(socket.Send("query rect " + name));
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        if (answer >> x >> y >> width >> height && width > 0 && height > 0) {
            return std::pair{g.x + x + width / 2, g.y + y + height / 2};
        }
        std::this_thread::sleep_for(250ms);
    }
    return std::nullopt;
}

// The camera's capture page, fed the still picture in place of a camera: a
// camera the desktop refuses, then one that fails, each close the page, add
// nothing, tell the user nothing and say why in the debug output; then the
// icon in the pages view opens the page over the window with the picture
// live; Cancel closes it and adds nothing; the shutter's photo becomes a new
// last page "Snapshot" showing the picture.
TEST_F(ShareCopyEndToEndTest, TheCapturePageShowsTheLiveViewAndItsShutterMakesTheSnapshotPage) {
    test::WriteSolidBmp(User() / "photo.bmp", kPhotoWidth, kPhotoHeight, kPhoto);
    PagePalette palette;
    ProgramOptions options = Options("TAMBORELLE_CAMERA_FEED");
    options.set.emplace_back("TAMBORELLE_CAMERA_FEED_FAULTS", "refused,failed");
    Program program(TAMBORELLE_PROGRAM, options);
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadFile(Log());
    palette.g = test::WindowGeometry(*window);
    const Geometry& g = palette.g;
    int probes = 0;
    ASSERT_EQ(test::WaitForPage(g, Png("started"), probes), "") << ReadFile(Log());
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    const std::string before = ToPagesView(socket, *window);
    ASSERT_TRUE(InView('2', before)) << before;
    const int pages = std::atoi(before.substr(before.find('/') + 1).c_str());
    ASSERT_EQ(palette.FindRow(Png("pages-view")), "");
    const int cx = g.x + g.width / 2;
    const int cy = g.y + g.height / 2;
    const auto liveView = [&](const Screen& s) {
        return PixelsNear(s, cx - 20, cy - 60, cx + 20, cy - 20, kPhoto) > 300
                   ? std::string()
                   : std::string("the live view does not show the picture");
    };

    // The refused camera, then the failing one: no page left open, no page added.
    const std::size_t logBefore = ReadFile(Log()).size();
    for (const std::string reason : {"no snapshot: the camera was refused: access to the camera was denied",
                                     "no snapshot: the camera failed: the camera stopped sending pictures"}) {
        const std::size_t from = ReadFile(Log()).size();
        Click(palette.IconX(PagePalette::kCamera), palette.row);
        EXPECT_TRUE(WaitForLog(program, reason, from)) << ReadFile(Log());
        EXPECT_EQ(
            AskUntil(socket, "query rect cameraShutter", [](const std::string& a) { return a == "none"; }),
            "none");
        EXPECT_EQ(socket.Send("query PagePosition"), before) << reason;
    }
    EXPECT_EQ(ReadFile(Log()).find("tamborelle: Warning", logBefore), std::string::npos)
        << "the camera's failures tell the user nothing";
    EXPECT_EQ(test::PollScreen(Png("camera-refused-and-failed"),
                               [&](const Screen& s) {
                                   return PixelsNear(s, cx - 20, cy - 60, cx + 20, cy - 20, kPhoto) == 0
                                              ? std::string()
                                              : std::string("a capture page still shows the picture");
                               }),
              "");

    // Cancel: the page goes, nothing is added.
    Click(palette.IconX(PagePalette::kCamera), palette.row);
    const std::optional<std::pair<int, int>> cancel = MiddleOf(socket, g, "cameraCancel");
    ASSERT_TRUE(cancel.has_value()) << "no capture page; " << ReadFile(Log());
    EXPECT_EQ(test::PollScreen(Png("capture-page"), liveView), "");
    Click(cancel->first, cancel->second);
    EXPECT_TRUE(WaitForLog(program, "no snapshot: the capture was cancelled")) << ReadFile(Log());
    EXPECT_EQ(AskUntil(socket, "query rect cameraShutter", [](const std::string& a) { return a == "none"; }),
              "none");
    EXPECT_EQ(socket.Send("query PagePosition"), before) << "nothing added";

    // The shutter: a new last page of the picture.
    Click(palette.IconX(PagePalette::kCamera), palette.row);
    const std::optional<std::pair<int, int>> shutter = MiddleOf(socket, g, "cameraShutter");
    ASSERT_TRUE(shutter.has_value()) << "no capture page again; " << ReadFile(Log());
    EXPECT_EQ(test::PollScreen(Png("capture-page-again"), liveView), "");
    Click(shutter->first, shutter->second);
    const std::string last = "2 " + std::to_string(pages + 1) + "/" + std::to_string(pages + 1);
    ASSERT_EQ(AskUntil(socket, "query PagePosition", [&](const std::string& a) { return a == last; }), last)
        << ReadFile(Log());
    EXPECT_EQ(socket.Send("query rect cameraShutter"), "none");
    EXPECT_EQ(test::PollScreen(Png("feed-snapshot-page"),
                               [&](const Screen& s) {
                                   return PixelsNear(s, cx - 20, cy - 20, cx + 20, cy + 20, kPhoto) > 300
                                              ? std::string()
                                              : std::string("the snapshot is not in the page's middle");
                               }),
              "");
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << ReadFile(Log());
}

// With no camera at all (no feed, none the desktop lists): the camera icon
// adds nothing, says so once in the debug output, and the program goes on.
TEST_F(ShareCopyEndToEndTest, WithNoCameraTheIconSaysSoOnceAndAddsNothing) {
    if (!Shell("ls /dev/video* 2>/dev/null").empty()) {
        GTEST_SKIP() << "this machine has a camera";
    }
    PagePalette palette;
    Program program(TAMBORELLE_PROGRAM, Options(""));
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadFile(Log());
    palette.g = test::WindowGeometry(*window);
    int probes = 0;
    ASSERT_EQ(test::WaitForPage(palette.g, Png("started"), probes), "") << ReadFile(Log());
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    const std::string before = ToPagesView(socket, *window);
    ASSERT_TRUE(InView('2', before)) << before;
    ASSERT_EQ(palette.FindRow(Png("pages-view")), "");
    const std::string said = "tamborelle: there is no camera; the camera icon does nothing";
    Click(palette.IconX(PagePalette::kCamera), palette.row);
    ASSERT_TRUE(WaitForLog(program, said)) << ReadFile(Log());
    Click(palette.IconX(PagePalette::kCamera), palette.row);
    // The second press is handled before the socket's next answer.
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(socket.Send("query PagePosition"), before) << "nothing added";
    const std::string log = ReadFile(Log());
    EXPECT_EQ(log.find(said, log.find(said) + 1), std::string::npos) << "said once: " << log;
    EXPECT_EQ(socket.Send("query rect cameraShutter"), "none") << "no capture page";
    Screenshot(Png("no-camera"));
    EXPECT_TRUE(program.Running());
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << ReadFile(Log());
}

// The page strip along the window's foot: its button in the upper right
// corner, then one picture a page from the left.
struct PageStrip {
    Geometry g;
    void Open() const {
        constexpr double kMm = 96.0 / 25.4;
        Click(static_cast<int>(std::lround(g.x + g.width - 8.125 * kMm)),
              static_cast<int>(std::lround(g.y + 8.125 * kMm)));
    }
    void ClickPage(int index) const { Click(g.x + 2 + index * 210 + 100, g.y + g.height - 180 + 75); }
};

// A page whose layer file is lost while the program runs (the journal opened
// whole; the page is read again only when it is turned to): opening it for
// editing shows "Page Problems" and keeps the page closed; Repair clears the
// lost layer, opens the page, and shows nothing more.
TEST_F(ShareCopyEndToEndTest, APageThatCannotBeReadIsReportedAndTheRepairOpensIt) {
    PagePalette palette;
    // Turns to the page at the strip's index (the strip left open); the position reached.
    const auto turnTo = [&](test::TestSocketClient& socket, int index) {
        const PageStrip strip{palette.g};
        const std::string want = "2 " + std::to_string(index + 1) + "/10";
        std::string position;
        for (int i = 0; i < 3 && position != want; ++i) {
            strip.Open();
            std::this_thread::sleep_for(1s);
            strip.ClickPage(index);
            position = AskUntil(
                socket, "query PagePosition", [&](const std::string& a) { return a == want; }, 10s);
        }
        return position;
    };
    fs::path journal;
    {
        // A stroke on page 1, then page 5 is left current.
        Program program(TAMBORELLE_PROGRAM, Options());
        const std::optional<std::string> window = program.Window();
        ASSERT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadFile(Log());
        palette.g = test::WindowGeometry(*window);
        int probes = 0;
        PageRect page;
        ASSERT_EQ(test::WaitForPage(palette.g, Png("first-start"), probes, &page), "") << ReadFile(Log());
        ASSERT_EQ(test::WaitUntilAllPaper(Png("first-ready"), page), "");
        // Above the middle, where the palette's search for the page looks.
        const int y = page.top + page.Height() / 4;
        test::MouseDrag(page.left + page.Width() / 5, page.right - page.Width() / 5, y);
        ASSERT_EQ(test::PollScreen(Png("first-stroke"),
                                   [&](const Screen& s) {
                                       return test::PaintedNear(s, (page.left + page.right) / 2, y)
                                                  ? std::string()
                                                  : std::string("no paint");
                                   }),
                  "");
        test::TestSocketClient socket(Socket());
        ASSERT_TRUE(socket.Connected());
        ASSERT_TRUE(InView('2', ToPagesView(socket, *window)));
        ASSERT_EQ(turnTo(socket, 4), "2 5/10");
        ASSERT_TRUE(test::SendCloseRequest(*window));
        const std::optional<int> code = program.WaitForExit();
        ASSERT_TRUE(code.has_value() && *code == 0) << ReadFile(Log());
        for (const fs::directory_entry& entry : fs::directory_iterator(Data() / "Journals")) {
            journal = entry.path();
        }
    }
    std::vector<fs::path> layerFiles;
    for (const fs::directory_entry& entry : fs::directory_iterator(journal)) {
        const std::string name = entry.path().filename().string();
        if (name.find('_') != std::string::npos && name.ends_with(".raw") && !name.starts_with("temp")) {
            layerFiles.push_back(entry.path());
        }
    }
    ASSERT_EQ(layerFiles.size(), 1u) << "one painted layer expected";

    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadFile(Log());
    const Geometry& g = palette.g;
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    const std::string current =
        AskUntil(socket, "query PagePosition", [](const std::string& a) { return a.ends_with(" 5/10"); });
    ASSERT_TRUE(current.ends_with(" 5/10")) << current << ReadFile(Log());
    // The journal opened whole; now page 1's only layer file goes.
    fs::remove(layerFiles.front());
    ASSERT_TRUE(InView('2', ToPagesView(socket, *window)));
    ASSERT_EQ(turnTo(socket, 0), "2 1/10");
    // Escape closes the strip, which covers the palette.
    Key(*window, "Escape");
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(socket.Send("query PagePosition"), "2 1/10");
    ASSERT_EQ(palette.FindRow(Png("damaged-page")), "");
    const std::string report = "Page Problems|An Error was encounted while loading this page.";
    std::string shown;
    for (int i = 0; i < 3 && shown != report; ++i) {
        Click(palette.IconX(PagePalette::kEdit), palette.row);
        shown = AskUntil(
            socket, "query dialog", [&](const std::string& a) { return a == report; }, 20s);
    }
    if (shown != report) {
        Screenshot(Png("no-report"));
    }
    ASSERT_EQ(shown, report) << socket.Send("query PagePosition");
    EXPECT_EQ(socket.Send("query PagePosition"), "2 1/10") << "the page stays closed";
    std::this_thread::sleep_for(300ms);
    Screenshot(Png("page-problems"));

    const std::optional<std::pair<int, int>> repair = MiddleOf(socket, g, "messageDialogFirst");
    ASSERT_TRUE(repair.has_value());
    Click(repair->first, repair->second);
    EXPECT_EQ(AskUntil(socket, "query PagePosition", [](const std::string& a) { return a == "4 1/10"; }),
              "4 1/10")
        << ReadFile(Log());
    EXPECT_EQ(AskUntil(
                  socket, "query dialog", [](const std::string& a) { return a == "none"; }, 10s),
              "none")
        << "no second report and no failed repair's notice";
    int probes = 0;
    PageRect page;
    EXPECT_EQ(test::WaitForPage(g, Png("repaired"), probes, &page), "") << ReadFile(Log());
    EXPECT_EQ(test::WaitUntilAllPaper(Png("repaired-blank"), page), "") << "the lost layer is clear";
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << ReadFile(Log());
}

}  // namespace sharecopye2e
}  // namespace tamborelle
