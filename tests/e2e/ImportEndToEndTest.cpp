// Pictures coming into the program as a person brings them, under an X server
// of the test's own: one left in "FilesToImport" before the start, one dragged
// from a file manager and dropped on the window (through Qt's window-system
// drag entry points, as the desktop's drag arrives), one copied in another
// program and pasted with Ctrl+V; each becomes a layer of the page being
// edited, and all are there after a restart.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/BmpFile.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle {
// Named: the helpers must not meet the other end-to-end file's in a batched build.
namespace importe2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Geometry;
using test::Near;
using test::PageRect;
using test::Program;
using test::ProgramOptions;
using test::Screen;
using test::Shell;
using test::ShellQuote;
using test::WriteSolidBmp;

constexpr std::array<int, 3> kRed = {220, 30, 30};
constexpr std::array<int, 3> kGreen = {30, 160, 60};
constexpr std::array<int, 3> kBlue = {40, 60, 200};
// The drag caption's box.
constexpr std::array<int, 3> kCaption = {48, 48, 48};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// How many pixels of the page rectangle are near the colour.
int PixelsNear(const Screen& s, const PageRect& page, const std::array<int, 3>& rgb) {
    int n = 0;
    for (int y = page.top; y < page.bottom; y += 2) {
        for (int x = page.left; x < page.right; x += 2) {
            n += Near(s.At(x, y), rgb, 12) ? 1 : 0;
        }
    }
    return n;
}

void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

class ImportEndToEndTest : public ::testing::Test {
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
        if (clipboardOwner_ > 0) {
            ::kill(clipboardOwner_, SIGTERM);
        }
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

    ProgramOptions Options() const { return test::NewUserOptions(Home(), folder_ / "run", Socket(), Log()); }

    // Waits until the log holds text (or the program ended, or the start-up limit passed).
    bool WaitForLog(Program& program, const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + test::kStartupLimit;
        while (ReadFile(Log()).find(text) == std::string::npos && program.Running() &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(250ms);
        }
        return ReadFile(Log()).find(text) != std::string::npos;
    }

    // Asks the socket until the answer is the one wanted (or the limit passed); the last answer.
    static std::string AskUntil(test::TestSocketClient& socket, const std::string& line,
                                const std::string& want, std::chrono::seconds limit = 120s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        std::string answer = socket.Send(line);
        while (answer != want && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(250ms);
            answer = socket.Send(line);
        }
        return answer;
    }

    // Starts another program that owns the X clipboard with a picture of one colour.
    bool CopyPictureInAnotherProgram(int width, int height, const std::array<int, 3>& rgb) {
        const fs::path said = folder_ / "clipboard-owner.txt";
        const std::string pid =
            Shell(ShellQuote(TAMBORELLE_CLIPBOARD_OWNER) + " " + std::to_string(width) + " " +
                  std::to_string(height) + " " + std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " +
                  std::to_string(rgb[2]) + " > " + ShellQuote(said.string()) + " 2>&1 & echo $!");
        clipboardOwner_ = std::atoi(pid.c_str());
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (ReadFile(said).find("ready") == std::string::npos &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(100ms);
        }
        return ReadFile(said).find("ready") != std::string::npos;
    }

    fs::path folder_;
    pid_t clipboardOwner_ = -1;
};

// Started with a red picture and a paper archive waiting in "FilesToImport":
// the picture becomes a layer, the archive's papers are imported, and both
// leave the folder. A dragged green picture shows the caption "Create
// new Layer" near the pointer, and dropped becomes a second layer with the
// transform tool current; a text file is refused, a damaged picture named.
// A blue picture copied in another program is pasted by Ctrl+V as a third.
// Ctrl+Q saves; the next start shows the three layers again, and in its
// pages view a dropped picture ("Create new journal page") is a new page.
TEST_F(ImportEndToEndTest, PicturesLeftDroppedAndPastedBecomeLayersThatAreKept) {
    fs::create_directories(Data() / "FilesToImport");
    WriteSolidBmp(Data() / "FilesToImport" / "waiting.bmp", 360, 240, kRed);
    // A paper archive beside it, its extension in capitals.
    fs::copy_file(fs::path(TAMBORELLE_SOURCE_DIR) / "tests/data/fuzz/TextureRecordFuzz/archive",
                  Data() / "FilesToImport" / "grain.PTJ");
    const fs::path dropped = User() / "dragged.Bmp";
    WriteSolidBmp(dropped, 160, 300, kGreen);
    const fs::path notes = User() / "notes.txt";
    std::ofstream(notes) << "not a picture";

    std::size_t layers = 0;
    PageRect page;
    {
        Program program(TAMBORELLE_PROGRAM, Options());
        const std::optional<std::string> window = program.Window();
        ASSERT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadFile(Log());
        const Geometry g = test::WindowGeometry(*window);
        int probes = 0;
        ASSERT_EQ(test::WaitForPage(g, Png("started"), probes, &page), "") << ReadFile(Log());
        test::TestSocketClient socket(Socket());
        ASSERT_TRUE(socket.Connected());

        // The waiting picture, once the engine is ready.
        ASSERT_EQ(test::PollScreen(Png("pending-imported"),
                                   [&](const Screen& s) {
                                       return PixelsNear(s, page, kRed) > 100 ? std::string()
                                                                              : std::string("no red layer");
                                   }),
                  "")
            << ReadFile(Log());
        EXPECT_TRUE(WaitForLog(program, "Papers imported")) << ReadFile(Log());
        // The imported files leave the folder (the archive once read).
        for (int i = 0; i < 120 && !fs::is_empty(Data() / "FilesToImport"); ++i) {
            std::this_thread::sleep_for(250ms);
        }
        EXPECT_TRUE(fs::is_empty(Data() / "FilesToImport")) << "the imported files leave the folder";
        const std::string first = AskUntil(socket, "query LayerCount", "2");
        ASSERT_EQ(first, "2") << "the new page's layer and the picture's";

        // The drag: a text file is refused, the picture shows its caption near the pointer.
        const int x = page.left + page.Width() / 4;
        const int y = page.top + page.Height() / 4;
        const std::string at = std::to_string(x - g.x) + " " + std::to_string(y - g.y);
        EXPECT_EQ(socket.Send("drop " + at + " " + notes.string()), "refused");
        EXPECT_EQ(socket.Send("drag " + at + " " + dropped.string()), "accepted");
        EXPECT_EQ(test::PollScreen(Png("drag-caption"),
                                   [&](const Screen& s) {
                                       return Near(s.At(x + 19, y + 23), kCaption, 6)
                                                  ? std::string()
                                                  : std::string("no caption beside the pointer");
                                   }),
                  "");
        EXPECT_EQ(socket.Send("drop " + at + " " + dropped.string()), "dropped");
        EXPECT_EQ(AskUntil(socket, "query LayerCount", "3"), "3") << ReadFile(Log());
        EXPECT_EQ(socket.Send("query CurrentTool"), "12") << "the transform tool follows a placed picture";
        EXPECT_EQ(test::PollScreen(Png("dropped"),
                                   [&](const Screen& s) {
                                       return PixelsNear(s, page, kGreen) > 100 &&
                                                      !Near(s.At(x + 19, y + 23), kCaption, 6)
                                                  ? std::string()
                                                  : std::string("no green layer, or the caption stayed");
                                   }),
                  "");
        EXPECT_TRUE(fs::exists(dropped)) << "a dropped file is only read";

        // A damaged picture is named, and the page stays as it was.
        const fs::path torn = User() / "torn.png";
        std::ofstream(torn, std::ios::binary) << "\x89PNG\r\n\x1a\n torn after the signature";
        EXPECT_EQ(socket.Send("drop " + at + " " + torn.string()), "dropped");
        EXPECT_TRUE(WaitForLog(program, "torn.png could not be read as a picture")) << ReadFile(Log());
        EXPECT_EQ(socket.Send("query LayerCount"), "3");

        // The paste.
        ASSERT_TRUE(CopyPictureInAnotherProgram(120, 120, kBlue));
        Key(*window, "ctrl+v");
        EXPECT_EQ(AskUntil(socket, "query LayerCount", "4"), "4") << ReadFile(Log());
        EXPECT_EQ(test::PollScreen(Png("pasted"),
                                   [&](const Screen& s) {
                                       const int cx = (page.left + page.right) / 2;
                                       const int cy = (page.top + page.bottom) / 2;
                                       return Near(s.At(cx, cy), kBlue, 12) &&
                                                      PixelsNear(s, page, kRed) > 100 &&
                                                      PixelsNear(s, page, kGreen) > 100
                                                  ? std::string()
                                                  : std::string("the three pictures are not all shown");
                                   }),
                  "");
        layers = 4;

        Key(*window, "ctrl+q");
        const std::optional<int> code = program.WaitForExit();
        ASSERT_TRUE(code.has_value()) << ReadFile(Log());
        EXPECT_EQ(*code, 0) << ReadFile(Log());
    }

    // The next start: the same layers, the three pictures on the page.
    Program again(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = again.Window();
    ASSERT_TRUE(window.has_value()) << ReadFile(Log());
    const Geometry g = test::WindowGeometry(*window);
    int probes = 0;
    PageRect restartedPage;
    ASSERT_EQ(test::WaitForPage(g, Png("restarted"), probes, &restartedPage), "") << ReadFile(Log());
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    EXPECT_EQ(AskUntil(socket, "query LayerCount", std::to_string(layers)), std::to_string(layers));
    EXPECT_EQ(test::PollScreen(Png("restarted-layers"),
                               [&](const Screen& s) {
                                   return PixelsNear(s, restartedPage, kRed) > 100 &&
                                                  PixelsNear(s, restartedPage, kGreen) > 100 &&
                                                  PixelsNear(s, restartedPage, kBlue) > 100
                                              ? std::string()
                                              : std::string("the saved layers are not all shown");
                               }),
              "");

    // In the pages view a dropped picture is a new last page, which is shown.
    // Escape hides the bars, a second one shows the pages view ("2 <page>/<pages>");
    // a key while the page is still busy does nothing, so the user presses
    // again once nothing changed for five seconds.
    std::string position = socket.Send("query PagePosition");
    for (int press = 0; press < 8 && position.rfind("2 ", 0) != 0; ++press) {
        Key(*window, "Escape");
        for (int i = 0; i < 20 && position.rfind("2 ", 0) != 0; ++i) {
            std::this_thread::sleep_for(250ms);
            position = socket.Send("query PagePosition");
        }
    }
    ASSERT_EQ(position.rfind("2 ", 0), 0u) << position;
    const int pages = std::atoi(position.substr(position.find('/') + 1).c_str());
    ASSERT_GT(pages, 0) << position;
    EXPECT_EQ(socket.Send("drag 200 200 " + dropped.string()), "accepted");
    EXPECT_EQ(test::PollScreen(Png("pages-caption"),
                               [&](const Screen& s) {
                                   return Near(s.At(g.x + 219, g.y + 223), kCaption, 6)
                                              ? std::string()
                                              : std::string("no caption beside the pointer");
                               }),
              "");
    EXPECT_EQ(socket.Send("drop 200 200 " + dropped.string()), "dropped");
    const std::string last = "2 " + std::to_string(pages + 1) + "/" + std::to_string(pages + 1);
    EXPECT_EQ(AskUntil(socket, "query PagePosition", last), last) << ReadFile(Log());
    const std::optional<int> code = again.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace importe2e
}  // namespace tamborelle
