// The stroke preview as a person uses it, from the program's own start-up
// under an X server of its own: a pen held on the current tool's button opens
// it above the app bar with the brush's sample stroke; its size slider widens
// that stroke and the brush's next canvas stroke; Tab shows the next preset's
// stroke; the strip drags it away, its close box closes it; the preferences
// then hold its "StrokePreview" element written with dots in a German locale,
// and the next start opens it docked again with F5.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"

namespace tamborelle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Geometry;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::ProgramOptions;
using test::Screen;
using test::Shell;

// A file that cannot be opened yields an empty string rather than an error, so a failure message
// built from the log still prints, just without log text.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The scripted pen socket's client end.
class PenScript {
  public:
    // The program creates its socket some time after it starts, so connecting is retried for up to
    // 30 seconds. On timeout nothing is thrown: fd_ stays -1 and the caller has to ask Connected()
    // before sending.
    explicit PenScript(const fs::path& path) {
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (fd_ < 0 && std::chrono::steady_clock::now() < until) {
            sockaddr_un address{};
            // Zeroed first, because strncpy is given one byte less than the array and relies on
            // that last zero byte to end the path.
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            // fd_ takes the descriptor over once the connection stands. A failed attempt closes
            // its own, and the next one starts with a fresh socket.
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
                fd_ = fd;
            } else {
                ::close(fd);
                std::this_thread::sleep_for(200ms);
            }
        }
    }
    ~PenScript() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    bool Connected() const { return fd_ >= 0; }
    // One request line gets one reply line, and the call blocks until that reply ends, so commands
    // run strictly in turn. The newline is not part of the result, which lets callers compare with
    // "ok" directly.
    std::string Send(const std::string& line) {
        const std::string text = line + "\n";
        if (::write(fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            return "write failed";
        }
        std::string reply;
        char c = 0;
        // Reading byte by byte takes nothing beyond this reply's newline. If the connection ends
        // early the loop stops too, and the partial or empty text then fails the caller's
        // comparison.
        while (::read(fd_, &c, 1) == 1 && c != '\n') {
            reply += c;
        }
        return reply;
    }

  private:
    int fd_ = -1;
};

// The preview's light grey (0.88) where no paint lies.
bool PreviewGrey(const std::array<int, 3>& c) {
    // 0.88 of 255 is 224.4, hence 224 in each channel.
    return test::Near(c, {224, 224, 224}, 4);
}

// The popup's rectangle: the rows and columns of the window's part from top
// to bottom that are mostly the preview grey (an icon's edge is not).
std::optional<PageRect> FindPreview(const Screen& s, const Geometry& g, int top, int bottom) {
    // The caller's band is cut to the window, so the scan stays on the window's own rows.
    top = std::max(g.y, top);
    bottom = std::min(g.y + g.height, bottom);
    // Starts inside out, each edge at the opposite side, so the first matching row or column sets
    // both of its edges. If no row matches, bottom minus top stays negative and the size check
    // below rejects it.
    PageRect r{g.x + g.width, bottom, g.x, top};
    for (int y = top; y < bottom; ++y) {
        int row = 0;
        for (int x = g.x; x < g.x + g.width; ++x) {
            row += PreviewGrey(s.At(x, y)) ? 1 : 0;
        }
        // Taking the minimum and maximum bridges rows with too little grey, such as those a wide
        // stroke crosses. The bottom edge is exclusive, hence y + 1.
        if (row >= 60) {
            r.top = std::min(r.top, y);
            r.bottom = std::max(r.bottom, y + 1);
        }
    }
    // A docked preview is about 132 pixels high, so 60 leaves room for a partly covered one while
    // refusing thin grey bars.
    if (r.bottom - r.top < 60) {
        return std::nullopt;
    }
    // Columns are counted between the rows just found, so this pass has to come second; grey above
    // or below the popup does not widen it.
    for (int x = g.x; x < g.x + g.width; ++x) {
        int column = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            column += PreviewGrey(s.At(x, y)) ? 1 : 0;
        }
        if (column >= 30) {
            r.left = std::min(r.left, x);
            r.right = std::max(r.right, x + 1);
        }
    }
    return r.right - r.left >= 100 ? std::optional<PageRect>(r) : std::nullopt;
}

// The tallest run of dark stroke pixels in the popup's middle half.
int StrokeHeight(const Screen& s, const PageRect& p) {
    int best = 0;
    // Every third column is enough, as a stroke spans many of them.
    for (int x = p.left + p.Width() / 4; x < p.right - p.Width() / 4; x += 3) {
        int run = 0;
        // Begins a quarter of the way down to keep the strip and the size slider, which lies at a
        // sixth, out of the count. For a popup 132 high that is rows 33 to 115.
        for (int y = p.top + p.Height() / 4; y < p.bottom - p.Height() / 8; ++y) {
            const std::array<int, 3> c = s.At(x, y);
            // A lighter pixel resets the run, so separate dark marks in one column are not added
            // together.
            run = c[0] < 120 && c[1] < 120 && c[2] < 120 ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

// Gives each test process its own home, runtime directory and log. Both program starts in the test
// share that home, which is how the second one finds what the first saved.
class StrokePreviewEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tamborelle-e2e-preview-" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same id would bring old preferences into
        // what must be a new user's start.
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "home");
        fs::create_directories(folder_ / "run");
        // The XDG runtime directory has to be accessible to its owner alone.
        fs::permissions(folder_ / "run", fs::perms::owner_all);
    }
    // The folder survives a failure, or a run with TAMBORELLE_E2E_KEEP set to 1, so that its
    // screenshots and log can be looked at.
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
    // Has to stay in step with the XDG_DATA_HOME that Options() sets.
    fs::path Preferences() const {
        return Home() / ".local" / "share" / "tamborelle" / "PersistentUserPreferences.xml";
    }
    // The socket path here must match the one the test gives PenScript. LC_ALL outranks the other
    // locale variables, and German writes decimals with a comma, which is what the check on the
    // saved numbers needs.
    ProgramOptions Options() const {
        ProgramOptions options;
        options.unset = {"TAMBORELLE_DATA_DIR"};
        options.set = {{"HOME", Home().string()},
                       {"XDG_DATA_HOME", (Home() / ".local" / "share").string()},
                       {"XDG_CONFIG_HOME", (Home() / ".config").string()},
                       {"XDG_CACHE_HOME", (Home() / ".cache").string()},
                       {"XDG_RUNTIME_DIR", (folder_ / "run").string()},
                       {"TAMBORELLE_TEST_INPUT", (folder_ / "pen.sock").string()},
                       {"LC_ALL", "de_DE.UTF-8"}};
        options.stderrFile = Log();
        return options;
    }
    struct Started {
        std::string window;
        Geometry g;
        PageRect page;
    };
    // allPaper: a new user's page, which must be blank before the first stroke.
    std::optional<Started> Start(Program& program, const std::string& name, bool allPaper = true) {
        // Failures are recorded with EXPECT because gtest's ASSERT macros need a void function;
        // the empty result tells the caller to stop.
        const std::optional<std::string> window = program.Window();
        EXPECT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadText(Log());
        if (!window) {
            return std::nullopt;
        }
        Started started{*window, test::WindowGeometry(*window), {}};
        int probes = 0;
        const std::string problems = test::WaitForPage(started.g, Png(name), probes, &started.page);
        EXPECT_EQ(problems, "") << ReadText(Log());
        // The wait for blank paper runs only if the page was found and allPaper asks for it, since
        // a page that already has strokes would never pass.
        if (!problems.empty() ||
            (allPaper && test::WaitUntilAllPaper(Png(name + "-ready"), started.page) != "")) {
            return std::nullopt;
        }
        return started;
    }
    // A failed ASSERT in here leaves this method but not the test that called it.
    void Close(Program& program, const Started& started) {
        ASSERT_TRUE(test::SendCloseRequest(started.window));
        const std::optional<int> code = program.WaitForExit();
        ASSERT_TRUE(code.has_value()) << "the program did not exit after the close request";
        EXPECT_EQ(*code, 0) << ReadText(Log());
    }

    fs::path folder_;
};

// The --sync option waits until the window really has the focus; without it the key could go
// elsewhere.
void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

// Moves in eight paused steps so that the program sees a drag and not a single jump. Multiplying
// before dividing makes the last step land exactly on the end point: from 100 to 130 the steps are
// 103, 107, up to 130.
void MouseDragBetween(int x0, int y0, int x1, int y1) {
    std::string moves;
    for (int i = 1; i <= 8; ++i) {
        moves += " mousemove " + std::to_string(x0 + (x1 - x0) * i / 8) + " " +
                 std::to_string(y0 + (y1 - y0) * i / 8) + " sleep 0.03";
    }
    Shell("xdotool mousemove " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown 1 sleep 0.1" +
          moves + " sleep 0.1 mouseup 1 2>/dev/null");
    test::PointerAway();
}

// The steps build on one another: sizes measured early are the yardstick for later ones, and p
// keeps the docked place to the end. ASSERT guards values that later steps need; most other checks
// use EXPECT so the run can go on.
TEST_F(StrokePreviewEndToEndTest, TheStrokePreviewOpensChangesTheBrushStepsMovesClosesAndIsSaved) {
    constexpr double kMm = 96.0 / 25.4;
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = Start(program, "preview-start");
    ASSERT_TRUE(started.has_value());
    const Geometry g = started->g;
    const PageRect page = started->page;
    // The app bar: 74 mm wide at the bottom centre; the brush's button the second.
    const double barLeft = g.x + (g.width - 74.0 * kMm) / 2.0;
    // 13 mm is about 49 pixels at 96 per inch, measured from the bar's left end.
    const int brushX = static_cast<int>(std::lround(barLeft + 13.0 * kMm));
    const int stripRow = g.y + g.height - 19;
    Shell("xdotool mousemove " + std::to_string(brushX) + " " + std::to_string(stripRow) +
          " click 1 2>/dev/null");
    test::PointerAway();

    // A canvas stroke before: its height.
    const int x0 = page.left + page.Width() / 4;
    const int x1 = page.left + page.Width() / 2;
    const int y1 = page.top + page.Height() / 5;
    test::MouseDrag(x0, x1, y1);
    const int mid = (x0 + x1) / 2;
    int before = 0;
    ASSERT_EQ(PollScreen(Png("preview-thin"),
                         [&](const Screen& s) {
                             // The check can run on several screenshots, so the count starts
                             // afresh each time and ends up holding the last one's value.
                             before = 0;
                             for (int y = y1 - 60; y <= y1 + 60; ++y) {
                                 before += test::Painted(s.At(mid, y)) ? 1 : 0;
                             }
                             return before > 0 ? std::string() : std::string("no canvas stroke");
                         }),
              "");

    // A pen held on the current tool's button opens the preview above the bar.
    PenScript pen(folder_ / "pen.sock");
    ASSERT_TRUE(pen.Connected()) << "the program's scripted input socket did not open";
    // The pen script takes positions relative to the window, whereas xdotool takes screen
    // positions.
    const std::string at = std::to_string(brushX - g.x) + " " + std::to_string(stripRow - g.y);
    ASSERT_EQ(pen.Send("pen press " + at + " 0.6"), "ok");
    // The pen has to stay down for a while to count as held; releasing at once would be a tap.
    std::this_thread::sleep_for(1500ms);
    ASSERT_EQ(pen.Send("pen release " + at), "ok");
    std::optional<PageRect> popup;
    int thinStroke = 0;
    ASSERT_EQ(PollScreen(Png("preview-open"),
                         [&](const Screen& s) {
                             // The band stops 25 pixels above the window's bottom, which leaves
                             // out the row of the bar's buttons.
                             popup = FindPreview(s, g, g.y + g.height - 260, g.y + g.height - 25);
                             thinStroke = popup ? StrokeHeight(s, *popup) : 0;
                             // Asking for a stroke as well keeps the poll going while the popup is
                             // up but its sample is not yet drawn.
                             return popup && thinStroke >= 2
                                        ? std::string()
                                        : std::string("no preview with a stroke above the bar");
                         }),
              "")
        << ReadText(Log());
    const PageRect p = *popup;
    // 74 mm is about 280 pixels, and divided by 2.125 about 132.
    EXPECT_NEAR(p.Width(), 74.0 * kMm, 6.0);
    EXPECT_NEAR(p.Height(), 74.0 * kMm / 2.125, 6.0);

    // The size slider along the top, dragged right: the sample stroke widens.
    const int sliderY = p.top + p.Height() / 6;
    // For a popup 280 wide this drags from 61 to 92 pixels off its left edge.
    MouseDragBetween(p.left + p.Width() * 22 / 100, sliderY, p.left + p.Width() * 33 / 100, sliderY);
    int wideStroke = 0;
    EXPECT_EQ(PollScreen(Png("preview-wider"),
                         [&](const Screen& s) {
                             wideStroke = StrokeHeight(s, p);
                             return wideStroke >= thinStroke + 6
                                        ? std::string()
                                        : "the preview's stroke is " + std::to_string(wideStroke) +
                                              " high, before " + std::to_string(thinStroke);
                         }),
              "");
    // And so is the brush's next stroke on the canvas.
    const int y2 = page.top + page.Height() / 3;
    // Drawn on a lower row than the first stroke, and measured in the same column so the two
    // heights compare.
    test::MouseDrag(x0, x1, y2);
    EXPECT_EQ(PollScreen(Png("preview-canvas-wider"),
                         [&](const Screen& s) {
                             int after = 0;
                             for (int y = y2 - 80; y <= y2 + 80; ++y) {
                                 after += test::Painted(s.At(mid, y)) ? 1 : 0;
                             }
                             return after >= before + 6 ? std::string()
                                                        : "the canvas stroke is " + std::to_string(after) +
                                                              " high, before " + std::to_string(before);
                         }),
              "");

    // Tab: the next preset's stroke.
    const Screen first = test::Screenshot(Png("preview-first-preset"));
    Key(started->window, "Tab");
    EXPECT_EQ(PollScreen(Png("preview-tab"),
                         [&](const Screen& s) {
                             // The compared area is about 210 by 66 pixels, so 200 changed ones
                             // are between one and two percent: more than stray noise, less than a
                             // different stroke leaves.
                             int changed = 0;
                             for (int y = p.top + p.Height() / 4; y < p.bottom - p.Height() / 4; ++y) {
                                 for (int x = p.left + p.Width() / 8; x < p.right - p.Width() / 8; ++x) {
                                     changed += test::Near(s.At(x, y), first.At(x, y), 24) ? 0 : 1;
                                 }
                             }
                             return changed > 200 ? std::string()
                                                  : std::string("Tab did not change the stroke");
                         }),
              "");

    // The strip drags it up and left; its close box then closes it.
    const int dx = -200;
    const int dy = -150;
    // Grabbed 4 pixels below the top edge and a quarter of the way across, well away from the
    // close box at the right end.
    MouseDragBetween(p.left + p.Width() / 4, p.top + 4, p.left + p.Width() / 4 + dx, p.top + 4 + dy);
    std::optional<PageRect> moved;
    EXPECT_EQ(PollScreen(Png("preview-dragged"),
                         [&](const Screen& s) {
                             // The popup may now be anywhere, so the search covers the window down
                             // to the bar.
                             moved = FindPreview(s, g, g.y, g.y + g.height - 25);
                             return moved && std::abs(moved->left - (p.left + dx)) <= 3 &&
                                            std::abs(moved->top - (p.top + dy)) <= 3
                                        ? std::string()
                                        : std::string("the preview did not follow the drag");
                         }),
              "");
    ASSERT_TRUE(moved.has_value());
    // The right edge is exclusive, hence the extra 1: the click lands 6 pixels left of it and 7
    // below the top.
    const int closeX = moved->right - static_cast<int>(1.5 * kMm) - 1;
    const int closeY = moved->top + static_cast<int>(2.0 * kMm);
    Shell("xdotool mousemove " + std::to_string(closeX) + " " + std::to_string(closeY) +
          " click 1 2>/dev/null");
    test::PointerAway();
    EXPECT_EQ(PollScreen(Png("preview-closed"),
                         [&](const Screen& s) {
                             return FindPreview(s, g, g.y, g.y + g.height - 25)
                                        ? std::string("the preview is still up")
                                        : std::string();
                         }),
              "");
    // The preferences are read once the program has exited, so its saving on the way out is
    // finished by then.
    Close(program, *started);

    // The element, its numbers with dots in a German locale.
    const std::string saved = ReadText(Preferences());
    const std::size_t element = saved.find("<StrokePreview>");
    ASSERT_NE(element, std::string::npos) << saved;
    // Runs from the opening tag up to the closing one, so the checks below cannot match another
    // element's fields. Without a closing tag it takes the rest of the file.
    const std::string part = saved.substr(element, saved.find("</StrokePreview>") - element);
    EXPECT_NE(part.find("<IsUserPlaced>false</IsUserPlaced>"), std::string::npos) << part;
    EXPECT_NE(part.find("<IsVisible>false</IsVisible>"), std::string::npos) << part;
    const std::size_t left = part.find("fLeft=\"");
    ASSERT_NE(left, std::string::npos) << part;
    // The 7 skips fLeft=" itself, so fLeft="372.5" yields 372.5; a German number would show as
    // 372,5 and fail the comma check.
    const std::string number = part.substr(left + 7, part.find('"', left + 7) - left - 7);
    EXPECT_EQ(number.find(','), std::string::npos) << part;
    // The saved position is relative to the window. It must be the docked one, not the place 200
    // pixels further left where the popup was closed.
    EXPECT_NEAR(std::stod(number), (p.left - g.x), 3.0) << part;  // docked again after the close

    // The next start opens it docked with F5, where it first stood.
    Program again(TAMBORELLE_PROGRAM, Options());
    // This start is no longer a new user's, so the page is not required to be blank.
    const std::optional<Started> restarted = Start(again, "preview-restart", false);
    ASSERT_TRUE(restarted.has_value());
    Key(restarted->window, "F5");
    EXPECT_EQ(PollScreen(Png("preview-f5"),
                         [&](const Screen& s) {
                             // Compared in the first run's screen coordinates, which presumes that
                             // the second window opens in the same place and size.
                             const std::optional<PageRect> shown =
                                 FindPreview(s, g, g.y + g.height - 260, g.y + g.height - 25);
                             return shown && std::abs(shown->left - p.left) <= 3 &&
                                            std::abs(shown->top - p.top) <= 3
                                        ? std::string()
                                        : std::string("F5 did not open the preview docked");
                         }),
              "");
    // Ends by signal this time, and that too must be an orderly exit with code 0.
    const std::optional<int> code = again.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace
}  // namespace tamborelle
