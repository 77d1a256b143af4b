// The built program under an X server of the test's own (xvfb-run): started as
// a child process with a chosen environment, found by its X window, seen
// through X-level screenshots of the screen, and stopped by signal or close
// request. Shared by the window tests and the end-to-end suite.
#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tamborelle::test {

// What the program draws: the paper of a new journal's page and the canvas colour.
inline constexpr std::array<int, 3> kPaper = {255, 255, 255};
inline constexpr std::array<int, 3> kBackground = {69, 69, 69};  // 0.27 grey
inline constexpr int kTolerance = 3;
// Start-up compiles the shaders on a software GPU: generous, but bounded.
inline constexpr std::chrono::seconds kStartupLimit{240};

// The command's standard output (stderr is the caller's to redirect).
std::string Shell(const std::string& command);
// The argument quoted for /bin/sh.
std::string ShellQuote(const std::string& text);

struct Screen {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    std::array<int, 3> At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// The whole X screen as the X server has it, kept as a PNG for people too;
// width 0 when none could be taken.
Screen Screenshot(const std::filesystem::path& png);
// The same without the PNG, for a check that polls (it keeps only its last).
Screen CaptureScreen();
// Writes the screen as the PNG (nothing for an empty screen).
void KeepScreenshot(const std::filesystem::path& png, const Screen& screen);

// Every channel within kTolerance (or the given tolerance).
bool Near(const std::array<int, 3>& got, const std::array<int, 3>& want, int tolerance = kTolerance);

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

Geometry WindowGeometry(const std::string& window);

// How a start differs from the plain one: environment entries to set and to
// remove, a file for the program's standard error, and a wrapper command line
// the program's path and arguments are appended to.
struct ProgramOptions {
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::string> unset;
    std::filesystem::path stderrFile;
    // Standard output goes here when set (else it is the test's).
    std::filesystem::path stdoutFile;
    std::vector<std::string> wrapper;
    // The program's own arguments, after its path.
    std::vector<std::string> arguments;
    // Finds the window by this title instead of by the process id (for a
    // wrapper that stays the parent).
    std::string windowName;
    // A new user's very first start: the data folder has no journals folder,
    // so the program installs the journal its package ships. Otherwise a data
    // folder without one gets an empty journals folder before the start, and
    // the program makes the first journal itself at the window's size.
    bool firstStart = false;
};

// ProgramOptions for a data folder given directly (TAMBORELLE_DATA_DIR).
ProgramOptions WithDataDir(const std::filesystem::path& dataDir);

// A new user's environment: a home and XDG folders under home, the runtime
// folder, the scripted input socket (TAMBORELLE_TEST_INPUT) and the file for
// standard error; the data folder is the home's.
ProgramOptions NewUserOptions(const std::filesystem::path& home, const std::filesystem::path& runtime,
                              const std::filesystem::path& inputSocket,
                              const std::filesystem::path& stderrFile);

class Program {
  public:
    Program(const std::string& executable, const ProgramOptions& options);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t Pid() const { return pid_; }
    // The program's X window, once it is mapped.
    std::optional<std::string> Window();
    bool Running();
    // The exit status after the signal, or nothing when it did not exit in time.
    std::optional<int> SignalAndWait(int number);
    // The exit code, or nothing when it did not exit normally within the limit.
    std::optional<int> WaitForExit(std::chrono::seconds limit = std::chrono::seconds{60});
    // The terminating signal when it was killed by one, else 0.
    int TerminatingSignal() const;
    // For a start that showed no page: the window's state as the X server has it and, when gdb
    // is installed, every thread's stack, written to stacksFile; the text for the failure.
    std::string HungStartReport(const std::string& window, const std::filesystem::path& stacksFile);

  private:
    std::string windowName_;
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

struct PageRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    // The window's own controls drawn over the page, which the page checks
    // pass over: the app bar at the window's bottom centre, the on-screen
    // dial in its dock at the window's right and the selection controls at
    // the window's top centre. Empty unless FindPage set them.
    int barLeft = 0, barTop = 0, barRight = 0, barBottom = 0;
    int dockLeft = 0, dockTop = 0, dockRight = 0, dockBottom = 0;
    // The editing bar's column along the window's left edge (page editing),
    // also drawn over a page that reaches under it: x below columnRight.
    int columnLeft = 0, columnRight = 0;
    // The selection controls floating at the window's top centre.
    int selectionBarLeft = 0, selectionBarTop = 0, selectionBarRight = 0, selectionBarBottom = 0;
    // In a narrow window the materials column at the right edge, below the
    // dial's dock; in a wide one the bar's band reaches across the window (its
    // colour and paper palettes hang beside it).
    int materialsLeft = 0, materialsTop = 0, materialsRight = 0, materialsBottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool UnderControls(int x, int y) const {
        return (x >= barLeft && x < barRight && y >= barTop && y < barBottom) ||
               (x >= dockLeft && x < dockRight && y >= dockTop && y < dockBottom) ||
               (x >= columnLeft && x < columnRight) ||
               (x >= selectionBarLeft && x < selectionBarRight && y >= selectionBarTop &&
                y < selectionBarBottom) ||
               (x >= materialsLeft && x < materialsRight && y >= materialsTop && y < materialsBottom);
    }
};

// The paper's extent along a row and a column through the window (away from
// the middle, where a dialog the program may show would sit).
std::optional<PageRect> FindPage(const Screen& screen, const Geometry& g);

// Waits until the screen shows the page as expected (start-up and relayout take
// a while on a software GPU): the paper centred in the window within 2 pixels,
// inside it, its corners paper and the canvas colour beyond its edges; the
// last screenshot's mismatches otherwise. backgroundProbes receives how many
// edges showed canvas beyond them, found the page.
std::string WaitForPage(const Geometry& g, const std::filesystem::path& png, int& backgroundProbes,
                        PageRect* found = nullptr);

// Sends the WM_DELETE_WINDOW client message to the X window with the given
// (decimal) id on $DISPLAY, the way a window manager's close button does;
// false when no display opened or the send failed.
bool SendCloseRequest(const std::string& window);

}  // namespace tamborelle::test
