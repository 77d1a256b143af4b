// Starting, finding, watching and stopping the program under the test's X server.
#include "support/x/ProgramUnderX.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

namespace tamborelle::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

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

std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

bool Near(const std::array<int, 3>& got, const std::array<int, 3>& want, int tolerance) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(got[c] - want[c]) > tolerance) {
            return false;
        }
    }
    return true;
}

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

ProgramOptions WithDataDir(const fs::path& dataDir) {
    ProgramOptions options;
    options.set.emplace_back("TAMBORELLE_DATA_DIR", dataDir.string());
    return options;
}

ProgramOptions NewUserOptions(const fs::path& home, const fs::path& runtime, const fs::path& inputSocket,
                              const fs::path& stderrFile) {
    ProgramOptions options;
    options.unset = {"TAMBORELLE_DATA_DIR"};
    options.set = {{"HOME", home.string()},
                   {"XDG_DATA_HOME", (home / ".local" / "share").string()},
                   {"XDG_CONFIG_HOME", (home / ".config").string()},
                   {"XDG_CACHE_HOME", (home / ".cache").string()},
                   {"XDG_RUNTIME_DIR", runtime.string()},
                   {"TAMBORELLE_TEST_INPUT", inputSocket.string()}};
    options.stderrFile = stderrFile;
    return options;
}

namespace {

// The data folder the program will use, as far as the options name it.
std::optional<fs::path> DataFolderOf(const ProgramOptions& options) {
    const auto value = [&](const std::string& name) -> std::optional<std::string> {
        std::optional<std::string> found;
        for (const auto& [key, v] : options.set) {
            if (key == name && !v.empty()) {
                found = v;
            }
        }
        return found;
    };
    if (const auto dir = value("TAMBORELLE_DATA_DIR")) {
        return fs::path(*dir);
    }
    if (const auto xdg = value("XDG_DATA_HOME")) {
        return fs::path(*xdg) / "tamborelle";
    }
    if (const auto home = value("HOME")) {
        return fs::path(*home) / ".local" / "share" / "tamborelle";
    }
    return std::nullopt;
}

}  // namespace

Program::Program(const std::string& executable, const ProgramOptions& options)
    : windowName_(options.windowName) {
    if (const std::optional<fs::path> data = DataFolderOf(options); data && !options.firstStart) {
        std::error_code ignored;
        fs::create_directories(*data / "Journals", ignored);
    }
    // Everything the child needs is prepared before the fork.
    std::vector<std::string> args = options.wrapper;
    args.push_back(executable);
    args.insert(args.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        for (const std::string& name : options.unset) {
            ::unsetenv(name.c_str());
        }
        for (const auto& [name, value] : options.set) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        const std::pair<const fs::path*, int> outputs[] = {{&options.stderrFile, 2},
                                                           {&options.stdoutFile, 1}};
        for (const auto& [file, descriptor] : outputs) {
            if (!file->empty()) {
                const int fd = ::open(file->c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
                if (fd >= 0) {
                    ::dup2(fd, descriptor);
                }
            }
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
}

Program::~Program() {
    if (pid_ > 0 && !exited_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::optional<std::string> Program::Window() {
    const auto until = std::chrono::steady_clock::now() + kStartupLimit;
    while (std::chrono::steady_clock::now() < until && Running()) {
        const std::string by = windowName_.empty() ? "--pid " + std::to_string(pid_)
                                                   : "--name " + ShellQuote("^" + windowName_ + "$");
        std::istringstream ids(Shell("xdotool search --onlyvisible " + by + " 2>/dev/null"));
        std::string id;
        if (ids >> id) {
            return id;
        }
        std::this_thread::sleep_for(200ms);
    }
    return std::nullopt;
}

bool Program::Running() {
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

std::optional<int> Program::SignalAndWait(int number) {
    ::kill(pid_, number);
    return WaitForExit();
}

std::optional<int> Program::WaitForExit(std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (Running() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(50ms);
    }
    if (!exited_ || !WIFEXITED(status_)) {
        return std::nullopt;
    }
    return WEXITSTATUS(status_);
}

int Program::TerminatingSignal() const {
    return exited_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
}

std::string Program::HungStartReport(const std::string& window, const fs::path& stacksFile) {
    if (!Running()) {
        return "the program ended (signal " + std::to_string(TerminatingSignal()) + ")";
    }
    std::string report = "window " + window + ": " +
                         Shell("xwininfo -id " + window +
                               " 2>&1 | grep -E 'Map State|Absolute|Width|Height|error' | tr -s ' \\n' ' '");
    const std::string gdb = Shell("command -v gdb");
    if (gdb.empty()) {
        return report + "; no gdb for the threads' stacks";
    }
    Shell("gdb -p " + std::to_string(pid_) + " -batch -ex 'thread apply all bt' >" +
          ShellQuote(stacksFile.string()) + " 2>&1");
    return report + "; the threads' stacks are in " + stacksFile.string();
}

namespace {

// Probe points 3 pixels inside and outside each edge of the page, where they lie in the window.
struct Probe {
    int x;
    int y;
    std::array<int, 3> want;
    const char* where;
};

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
    // What the editing bar covers is not looked at: a probe of the paper, or
    // of the canvas above or below the page, moves right past it; the one
    // left of a page that reaches under it goes.
    const auto inColumn = [&](const Probe& p) { return p.x >= page.columnLeft && p.x < page.columnRight; };
    for (Probe& p : probes) {
        if (inColumn(p) && (p.want == kPaper || p.y < page.top || p.y >= page.bottom)) {
            p.x = page.columnRight + 3;
        }
    }
    std::erase_if(probes, inColumn);
    // What the bar's palettes and the materials column cover is not looked
    // at either: a probe there moves up above them while it stays beside or
    // inside the page, or left of the column; one that cannot goes.
    const auto inBand = [&](const Probe& p) {
        return p.y >= page.barTop && p.y < page.barBottom && p.x >= page.barLeft && p.x < page.barRight;
    };
    const auto inMaterials = [&](const Probe& p) {
        return p.x >= page.materialsLeft && p.x < page.materialsRight && p.y >= page.materialsTop &&
               p.y < page.materialsBottom;
    };
    for (Probe& p : probes) {
        const bool beside = p.x < page.left || p.x >= page.right;
        if (inBand(p) && (p.want == kPaper || beside)) {
            p.y = page.barTop - 3;
        }
        if (inMaterials(p)) {
            if (beside) {
                p.y = page.materialsTop - 3;
            } else {
                p.x = page.materialsLeft - 3;
            }
        }
    }
    std::erase_if(probes, [&](const Probe& p) {
        return inBand(p) || inMaterials(p) || p.y < page.top - 4 || (p.want == kPaper && p.y < page.top) ||
               (p.want == kPaper && p.x < page.left);
    });
    return probes;
}

}  // namespace

std::optional<PageRect> FindPage(const Screen& screen, const Geometry& g) {
    // The editing bar at 96 DPI: 10 mm wide, with a pixel to spare. Its white
    // icons are not paper: the row is read from its right edge on. A page
    // whose paper starts at or under that edge is centred, so its left edge
    // mirrors its right one.
    constexpr int kColumnWidth = 39;
    const int row = g.y + g.height * 3 / 10;
    const int column = g.x + g.width * 3 / 10;
    PageRect page{-1, -1, -1, -1};
    for (int x = g.x + kColumnWidth + 1; x < g.x + g.width && x < screen.width; ++x) {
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
    // The bar at 96 DPI: 74 mm wide, 15.5 mm high (the raised icon included),
    // with a pixel to spare on each side.
    constexpr int kBarWidth = 282;
    constexpr int kBarHeight = 61;
    page.barLeft = g.x + (g.width - kBarWidth) / 2;
    page.barRight = page.barLeft + kBarWidth;
    page.barTop = g.y + g.height - kBarHeight;
    page.barBottom = g.y + g.height;
    // The on-screen dial's dock: a 96 px dial 16 px from the right edge,
    // a quarter of the way down, in a ring 6 px wider, with 2 px to spare.
    page.dockLeft = g.x + g.width - 16 - 96 - 6 - 2;
    page.dockRight = g.x + g.width - 16 + 6 + 2;
    page.dockTop = g.y + g.height / 4 - 48 - 6 - 2;
    page.dockBottom = g.y + g.height / 4 + 48 + 6 + 2;
    page.columnLeft = g.x;
    page.columnRight = g.x + kColumnWidth;
    // The selection controls: 800 px wide, centred at the window's top, 56 high
    // with 2 px to spare (shown while the page holds a selection).
    constexpr int kSelectionBarWidth = 800;
    constexpr int kSelectionBarHeight = 58;
    page.selectionBarLeft = g.x + (g.width - kSelectionBarWidth) / 2;
    page.selectionBarRight = page.selectionBarLeft + kSelectionBarWidth;
    page.selectionBarTop = g.y;
    page.selectionBarBottom = g.y + kSelectionBarHeight;
    // The bar takes under 0.3 of a wide window: its palettes stand beside it
    // along the bottom; otherwise the materials column (10 mm and a pixel)
    // stands at the right edge from below the dial's dock down.
    if (g.width * 3 > (kBarWidth - 2) * 10) {
        // From the left edge to the colour row's end: nine 8 mm cells and a gap right of the bar.
        page.barLeft = g.x;
        page.barRight = std::min(g.x + g.width, page.barRight + kBarWidth);
    } else {
        page.materialsLeft = g.x + g.width - kColumnWidth;
        page.materialsRight = g.x + g.width;
        page.materialsTop = page.dockBottom;
        page.materialsBottom = g.y + g.height;
    }
    if (page.left <= page.columnRight + 1) {
        page.left = std::min(page.left, 2 * g.x + g.width - page.right);
    }
    return page;
}

std::string WaitForPage(const Geometry& g, const fs::path& png, int& backgroundProbes, PageRect* found) {
    std::string mismatches;
    const auto until = std::chrono::steady_clock::now() + kStartupLimit;
    // Only the last try's picture is kept.
    Screen screen;
    while (std::chrono::steady_clock::now() < until) {
        screen = CaptureScreen();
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
            break;
        }
        std::this_thread::sleep_for(500ms);
    }
    KeepScreenshot(png, screen);
    return mismatches;
}

}  // namespace tamborelle::test
