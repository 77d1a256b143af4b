// The built program in a real X window (this test runs under its own Xvfb):
// the first start makes a journal and shows its page centred in the canvas,
// seen through an X screenshot of the screen; a mouse drag on the canvas paints
// a stroke with the current brush; SIGTERM, SIGHUP and the window's close
// button save and exit 0; the next start restores the saved window placement
// and lays the page out for it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "XCloseRequest.h"
#include "app/WindowPlacement.h"

namespace tamborelle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What the program draws: the paper of a new journal's page and the canvas colour.
constexpr std::array<int, 3> kPaper = {255, 255, 255};
constexpr std::array<int, 3> kBackground = {69, 69, 69};  // 0.27 grey
constexpr int kTolerance = 3;
// Start-up compiles the shaders on a software GPU: generous, but bounded.
constexpr auto kStartupLimit = 240s;

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        std::size_t n = 0;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            out.append(buffer.data(), n);
        }
        ::pclose(pipe);
    }
    return out;
}

struct Screen {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    std::array<int, 3> At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// The whole X screen as the X server has it, kept as a PNG for people too.
Screen Screenshot(const fs::path& png) {
    Shell("import -window root " + png.string() + " 2>/dev/null");
    const fs::path raw = png.string() + ".rgb";
    const std::string size = Shell("identify -format '%w %h' " + png.string() + " 2>/dev/null");
    Shell("convert " + png.string() + " -depth 8 rgb:" + raw.string() + " 2>/dev/null");
    Screen screen;
    std::istringstream(size) >> screen.width >> screen.height;
    std::error_code error;
    const auto bytes = fs::file_size(raw, error);
    if (!error) {
        screen.rgb.resize(bytes);
        std::ifstream in(raw, std::ios::binary);
        in.read(reinterpret_cast<char*>(screen.rgb.data()), static_cast<std::streamsize>(bytes));
    }
    if (screen.rgb.size() != static_cast<std::size_t>(screen.width) * screen.height * 3) {
        screen.width = screen.height = 0;
    }
    return screen;
}

bool Near(const std::array<int, 3>& got, const std::array<int, 3>& want) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(got[c] - want[c]) > kTolerance) {
            return false;
        }
    }
    return true;
}

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class Program {
  public:
    explicit Program(const fs::path& dataDir) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("TAMBORELLE_DATA_DIR", dataDir.c_str(), 1);
            const int null = ::open("/dev/null", O_RDONLY);
            ::dup2(null, 0);
            ::execl(TAMBORELLE_PROGRAM, TAMBORELLE_PROGRAM, static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~Program() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // The program's X window, once it is mapped.
    std::optional<std::string> Window() {
        const auto until = std::chrono::steady_clock::now() + kStartupLimit;
        while (std::chrono::steady_clock::now() < until && Running()) {
            std::istringstream ids(
                Shell("xdotool search --onlyvisible --pid " + std::to_string(pid_) + " 2>/dev/null"));
            std::string id;
            if (ids >> id) {
                return id;
            }
            std::this_thread::sleep_for(200ms);
        }
        return std::nullopt;
    }
    bool Running() {
        if (exited_) {
            return false;
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            status_ = status;
        }
        return !exited_;
    }
    // The exit status after the signal, or nothing when it did not exit in time.
    std::optional<int> SignalAndWait(int number) {
        ::kill(pid_, number);
        return WaitForExit();
    }
    std::optional<int> WaitForExit() {
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (Running() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(50ms);
        }
        if (!exited_ || !WIFEXITED(status_)) {
            return std::nullopt;
        }
        return WEXITSTATUS(status_);
    }

  private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

Geometry WindowGeometry(const std::string& window) {
    Geometry g;
    std::istringstream in(Shell("xdotool getwindowgeometry --shell " + window));
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X")
            g.x = value;
        if (key == "Y")
            g.y = value;
        if (key == "WIDTH")
            g.width = value;
        if (key == "HEIGHT")
            g.height = value;
    }
    return g;
}

// Probe points 3 pixels inside and outside each edge of the page, where they lie in the window.
struct Probe {
    int x;
    int y;
    std::array<int, 3> want;
    const char* where;
};

struct PageRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

// The paper's extent along a row and a column through the window (away from
// the middle, where a dialog the program may show would sit).
std::optional<PageRect> FindPage(const Screen& screen, const Geometry& g) {
    const int row = g.y + g.height * 3 / 10;
    const int column = g.x + g.width * 3 / 10;
    PageRect page{-1, -1, -1, -1};
    for (int x = g.x; x < g.x + g.width && x < screen.width; ++x) {
        if (Near(screen.At(x, row), kPaper)) {
            page.left = page.left < 0 ? x : page.left;
            page.right = x + 1;
        }
    }
    for (int y = g.y; y < g.y + g.height && y < screen.height; ++y) {
        if (Near(screen.At(column, y), kPaper)) {
            page.top = page.top < 0 ? y : page.top;
            page.bottom = y + 1;
        }
    }
    if (page.left < 0 || page.top < 0) {
        return std::nullopt;
    }
    return page;
}

std::vector<Probe> ProbesFor(const Geometry& g, const PageRect& page) {
    // Near the page's corners: a dialog the program may show sits in the middle.
    const int left = page.left;
    const int right = page.right - 1;
    const int top = page.top;
    const int bottom = page.bottom - 1;
    std::vector<Probe> probes = {
        {left + 3, top + 3, kPaper, "inside the top left corner"},
        {right - 3, top + 3, kPaper, "inside the top right corner"},
        {left + 3, bottom - 3, kPaper, "inside the bottom left corner"},
        {right - 3, bottom - 3, kPaper, "inside the bottom right corner"},
    };
    const auto inWindow = [&](int x, int y) {
        return x >= g.x && y >= g.y && x < g.x + g.width && y < g.y + g.height;
    };
    const std::vector<Probe> outside = {
        {left - 4, top + 3, kBackground, "left of the page"},
        {right + 4, bottom - 3, kBackground, "right of the page"},
        {left + 3, top - 4, kBackground, "above the page"},
        {right - 3, bottom + 4, kBackground, "below the page"},
    };
    for (const Probe& p : outside) {
        if (inWindow(p.x, p.y)) {
            probes.push_back(p);
        }
    }
    return probes;
}

// Waits until the screen shows the page as expected (start-up and relayout take
// a while on a software GPU): the paper centred in the window within 2 pixels,
// inside it, its corners paper and the canvas colour beyond its edges; the
// last screenshot's mismatches otherwise. found receives the page.
std::string WaitForPage(const Geometry& g, const fs::path& png, int& backgroundProbes,
                        PageRect* found = nullptr) {
    std::string mismatches;
    const auto until = std::chrono::steady_clock::now() + kStartupLimit;
    while (std::chrono::steady_clock::now() < until) {
        const Screen screen = Screenshot(png);
        mismatches.clear();
        std::vector<Probe> probes;
        if (screen.width == 0) {
            mismatches = "no screenshot";
        } else if (const std::optional<PageRect> page = FindPage(screen, g)) {
            const int dx = (page->left + page->right) - (2 * g.x + g.width);
            const int dy = (page->top + page->bottom) - (2 * g.y + g.height);
            if (std::abs(dx) > 4 || std::abs(dy) > 4) {
                mismatches += "the page is not centred; ";
            }
            if (page->left < g.x || page->top < g.y || page->right > g.x + g.width ||
                page->bottom > g.y + g.height) {
                mismatches += "the page is not inside the window; ";
            }
            probes = ProbesFor(g, *page);
            if (found != nullptr) {
                *found = *page;
            }
        } else {
            mismatches = "no page";
        }
        backgroundProbes = 0;
        for (const Probe& p : probes) {
            backgroundProbes += p.want == kBackground ? 1 : 0;
        }
        for (const Probe& p : probes) {
            if (screen.width == 0) {
                break;
            }
            const std::array<int, 3> got = screen.At(p.x, p.y);
            if (!Near(got, p.want)) {
                mismatches += std::string(p.where) + " (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                              ") is " + std::to_string(got[0]) + "," + std::to_string(got[1]) + "," +
                              std::to_string(got[2]) + "; ";
            }
        }
        if (mismatches.empty()) {
            return {};
        }
        std::this_thread::sleep_for(500ms);
    }
    return mismatches;
}

class ProgramWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() / ("tamborelle-window-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "data");
    }
    void TearDown() override {
        if (!HasFailure()) {
            fs::remove_all(folder_);
        } else {
            std::printf("screenshots kept in %s\n", folder_.c_str());
        }
    }
    fs::path Data() const { return folder_ / "data"; }

    fs::path folder_;
};

TEST_F(ProgramWindowTest, ShowsThePageWhereTheViewPutsIt) {
    Program program(Data());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window appeared";
    const Geometry g = WindowGeometry(*window);
    ASSERT_GT(g.width, 0);
    int backgroundProbes = 0;
    EXPECT_EQ(WaitForPage(g, folder_ / "first.png", backgroundProbes), "");
    // The page keeps a margin of canvas around it: at least two edges show it.
    EXPECT_GE(backgroundProbes, 2);
    EXPECT_TRUE(program.Running());
    // The first start made one journal in the data folder.
    std::size_t journals = 0;
    for (const auto& entry : fs::directory_iterator(Data() / "Journals")) {
        journals += entry.is_directory() ? 1 : 0;
    }
    EXPECT_EQ(journals, 1u);
}

// A mouse drag across the page paints with the current brush: the pixels along
// the drag leave the paper (by more than 40 levels in some channel), those 40
// pixels above and below it stay paper.
TEST_F(ProgramWindowTest, AMouseDragOnTheCanvasPaintsAStroke) {
    Program program(Data());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window appeared";
    const Geometry g = WindowGeometry(*window);
    int backgroundProbes = 0;
    PageRect page;
    ASSERT_EQ(WaitForPage(g, folder_ / "before.png", backgroundProbes, &page), "");
    const int y = page.top + (page.bottom - page.top) / 4;
    const int x0 = page.left + (page.right - page.left) / 4;
    const int x1 = page.right - (page.right - page.left) / 4;
    std::string drag = "xdotool mousemove " + std::to_string(x0) + " " + std::to_string(y) + " mousedown 1";
    for (int x = x0; x <= x1; x += 10) {
        drag += " mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.02";
    }
    drag += " mouseup 1";
    // The page shows before the start-up has settled, and a press until then
    // is taken and goes nowhere: the same drag is made again every few seconds
    // until the program paints it.
    std::string problems;
    const auto until = std::chrono::steady_clock::now() + 90s;
    auto nextDrag = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < until) {
        if (std::chrono::steady_clock::now() >= nextDrag) {
            Shell(drag);
            nextDrag = std::chrono::steady_clock::now() + 6s;
        }
        const Screen screen = Screenshot(folder_ / "stroke.png");
        problems.clear();
        if (screen.width == 0) {
            problems = "no screenshot";
        }
        for (int x = x0 + 20; screen.width != 0 && x <= x1 - 20; x += 40) {
            const std::array<int, 3> on = screen.At(x, y);
            const bool painted = std::abs(on[0] - kPaper[0]) > 40 || std::abs(on[1] - kPaper[1]) > 40 ||
                                 std::abs(on[2] - kPaper[2]) > 40;
            if (!painted) {
                problems += "no paint at " + std::to_string(x) + "; ";
            }
            if (!Near(screen.At(x, y - 40), kPaper) || !Near(screen.At(x, y + 40), kPaper)) {
                problems += "paint beside the stroke at " + std::to_string(x) + "; ";
            }
        }
        if (problems.empty()) {
            break;
        }
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_EQ(problems, "");
    EXPECT_TRUE(program.Running());
}

TEST_F(ProgramWindowTest, ShutdownSignalsSaveAndTheNextStartRestoresThePlacement) {
    struct Case {
        int signal;
        Geometry moved;
    };
    // Sizes whose page leaves canvas showing on different sides.
    const std::vector<Case> cases = {{SIGTERM, {60, 40, 1000, 640}}, {SIGHUP, {130, 90, 700, 900}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal == SIGTERM ? "SIGTERM" : "SIGHUP");
        fs::remove_all(Data());
        fs::create_directories(Data());
        {
            Program program(Data());
            const std::optional<std::string> window = program.Window();
            ASSERT_TRUE(window.has_value()) << "no window appeared";
            Shell("xdotool windowsize " + *window + " " + std::to_string(c.moved.width) + " " +
                  std::to_string(c.moved.height) + " windowmove " + *window + " " +
                  std::to_string(c.moved.x) + " " + std::to_string(c.moved.y));
            int backgroundProbes = 0;
            // The program has taken the new size in once it draws the page for it.
            ASSERT_EQ(WaitForPage(c.moved, folder_ / "moved.png", backgroundProbes), "");
            const std::optional<int> code = program.SignalAndWait(c.signal);
            ASSERT_TRUE(code.has_value()) << "the program did not exit";
            EXPECT_EQ(*code, 0);
        }
        ASSERT_TRUE(fs::exists(Data() / "WindowPlacement.xml"));
        Program again(Data());
        const std::optional<std::string> window = again.Window();
        ASSERT_TRUE(window.has_value()) << "no window appeared after the restart";
        const Geometry g = WindowGeometry(*window);
        EXPECT_EQ(g.x, c.moved.x);
        EXPECT_EQ(g.y, c.moved.y);
        EXPECT_EQ(g.width, c.moved.width);
        EXPECT_EQ(g.height, c.moved.height);
        int backgroundProbes = 0;
        EXPECT_EQ(WaitForPage(c.moved, folder_ / "restarted.png", backgroundProbes), "");
        EXPECT_GE(backgroundProbes, 2);
        const std::optional<int> code = again.SignalAndWait(SIGTERM);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0);
    }
}

TEST_F(ProgramWindowTest, TheCloseButtonSavesAndExits) {
    const Geometry moved{90, 70, 900, 700};
    Program program(Data());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window appeared";
    Shell("xdotool windowsize " + *window + " " + std::to_string(moved.width) + " " +
          std::to_string(moved.height) + " windowmove " + *window + " " + std::to_string(moved.x) + " " +
          std::to_string(moved.y));
    int backgroundProbes = 0;
    ASSERT_EQ(WaitForPage(moved, folder_ / "moved.png", backgroundProbes), "");
    ASSERT_FALSE(fs::exists(Data() / "WindowPlacement.xml"));

    ASSERT_TRUE(SendCloseRequest(*window));
    const std::optional<int> code = program.WaitForExit();
    ASSERT_TRUE(code.has_value()) << "the program did not exit";
    EXPECT_EQ(*code, 0);
    const std::optional<WindowPlacement> saved = LoadWindowPlacement(Data() / "WindowPlacement.xml");
    ASSERT_TRUE(saved.has_value()) << "no window placement was saved";
    EXPECT_EQ(saved->x, moved.x);
    EXPECT_EQ(saved->y, moved.y);
    EXPECT_EQ(saved->width, moved.width);
    EXPECT_EQ(saved->height, moved.height);
}

}  // namespace
}  // namespace tamborelle
