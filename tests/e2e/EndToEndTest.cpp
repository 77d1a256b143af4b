// The program as a person uses it, under an X server of its own: the built
// binary (the one tools/run.sh starts) with a home folder of the test's own,
// driven through XTest (xdotool) for the mouse and the keyboard and through the
// program's scripted input socket for a pen with pressure and for fingers, checked on X-level
// screenshots against what the strokes must leave on the paper.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"

namespace tamborelle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Geometry;
using test::MouseDrag;
using test::Near;
using test::PageDiffers;
using test::PageRect;
using test::Painted;
using test::PaintedNear;
using test::PaintOutside;
using test::PollScreen;
using test::Program;
using test::ProgramOptions;
using test::Screen;
using test::Screenshot;
using test::Shell;
using test::WaitUntilAllPaper;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The vertical extent of paint in a column around row y (0 when the pixel at y is paper).
int PaintedHeight(const Screen& s, int x, int y, int reach) {
    if (!Painted(s.At(x, y))) {
        return 0;
    }
    int top = y;
    int bottom = y;
    while (top > y - reach && Painted(s.At(x, top - 1))) {
        --top;
    }
    while (bottom < y + reach && Painted(s.At(x, bottom + 1))) {
        ++bottom;
    }
    return bottom - top + 1;
}

// The client end of the program's scripted pen and touch socket.
class InputScript {
  public:
    explicit InputScript(const fs::path& path) {
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (fd_ < 0 && std::chrono::steady_clock::now() < until) {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
                fd_ = fd;
            } else {
                ::close(fd);
                std::this_thread::sleep_for(200ms);
            }
        }
    }
    ~InputScript() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    bool Connected() const { return fd_ >= 0; }
    // Sends one line; the program's answer.
    std::string Send(const std::string& line) {
        const std::string text = line + "\n";
        if (::write(fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            return "write failed";
        }
        std::string reply;
        char c = 0;
        while (::read(fd_, &c, 1) == 1 && c != '\n') {
            reply += c;
        }
        return reply;
    }

  private:
    int fd_ = -1;
};

std::string Number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

class EndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() / ("tamborelle-e2e-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(Home());
        fs::create_directories(folder_ / "run");
        fs::permissions(folder_ / "run", fs::perms::owner_all);
    }
    void TearDown() override {
        if (!HasFailure() && !HasSkip()) {
            fs::remove_all(folder_);
        } else {
            std::printf("screenshots and logs kept in %s\n", folder_.c_str());
        }
    }
    bool HasSkip() const { return ::testing::Test::IsSkipped(); }

    fs::path Home() const { return folder_ / "home"; }
    // Where the program keeps its data under that home.
    fs::path Data() const { return Home() / ".local" / "share" / "tamborelle"; }
    fs::path PenSocket() const { return folder_ / "pen.sock"; }
    fs::path Log() const { return folder_ / "stderr.txt"; }
    fs::path Png(const std::string& name) const { return folder_ / (name + ".png"); }

    // A new user's environment: a home and XDG folders of the test's own, the
    // package folder as the test run gives it, and the scripted pen socket.
    ProgramOptions Options() const {
        ProgramOptions options;
        options.unset = {"TAMBORELLE_DATA_DIR"};
        options.set = {{"HOME", Home().string()},
                       {"XDG_DATA_HOME", (Home() / ".local" / "share").string()},
                       {"XDG_CONFIG_HOME", (Home() / ".config").string()},
                       {"XDG_CACHE_HOME", (Home() / ".cache").string()},
                       {"XDG_RUNTIME_DIR", (folder_ / "run").string()},
                       {"TAMBORELLE_TEST_INPUT", PenSocket().string()}};
        options.stderrFile = Log();
        return options;
    }

    // Starts the program and waits for its page; the window and the page's place.
    struct Started {
        std::string window;
        Geometry geometry;
        PageRect page;
    };
    std::optional<Started> StartAndWaitForPage(Program& program, const std::string& name) {
        const std::optional<std::string> window = program.Window();
        EXPECT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadFile(Log());
        if (!window) {
            return std::nullopt;
        }
        Started started{*window, test::WindowGeometry(*window), {}};
        int backgroundProbes = 0;
        const std::string problems =
            test::WaitForPage(started.geometry, Png(name), backgroundProbes, &started.page);
        EXPECT_EQ(problems, "") << "stderr: " << ReadFile(Log());
        if (!problems.empty()) {
            return std::nullopt;
        }
        return started;
    }

    fs::path folder_;
};

void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

// Pressure along the pen stroke: rising from 0.1 to 1 over the first half, falling back over the second.
double PenPressure(double t) {
    return 0.1 + 0.9 * (1.0 - std::abs(2.0 * t - 1.0));
}

// One session of a new user: a mouse stroke and a pen stroke with rising and
// falling pressure land where they were drawn and nowhere else, the pen's is
// wider where it pressed harder; Ctrl+Z takes them back one at a time,
// Ctrl+Shift+Z brings back the same pixels; the window's close button saves
// the journal to disk and ends the program; the next start over the same home
// shows the same page, pixel for pixel.
TEST_F(EndToEndTest, PaintUndoRedoCloseAndRestart) {
    Screen painted;
    PageRect page;
    Geometry geometry;
    const auto strokeStart = fs::file_time_type::clock::now();
    {
        Program program(TAMBORELLE_PROGRAM, Options());
        const std::optional<Started> started = StartAndWaitForPage(program, "first-start");
        ASSERT_TRUE(started.has_value());
        page = started->page;
        geometry = started->geometry;
        const int mouseY = page.top + page.Height() / 4;
        const int penY = page.top + page.Height() / 2;
        const int x0 = page.left + page.Width() / 5;
        const int x1 = page.right - page.Width() / 5;

        ASSERT_EQ(WaitUntilAllPaper(Png("ready"), page), "");
        MouseDrag(x0, x1, mouseY);
        const std::string mouseProblems = PollScreen(Png("mouse"), [&](const Screen& s) {
            std::string p;
            for (int x = x0 + 20; x <= x1 - 20; x += 30) {
                if (!PaintedNear(s, x, mouseY)) {
                    p += "no paint at " + std::to_string(x) + "; ";
                }
            }
            return p + PaintOutside(s, page, {{mouseY - 30, mouseY + 30}});
        });
        EXPECT_EQ(mouseProblems, "");

        InputScript pen(PenSocket());
        ASSERT_TRUE(pen.Connected()) << "the program's scripted pen socket did not open";
        constexpr int kSamples = 200;
        for (int i = 0; i <= kSamples; ++i) {
            const double t = static_cast<double>(i) / kSamples;
            const double x = x0 + t * (x1 - x0) - geometry.x;
            const std::string verb = i == 0 ? "press" : "move";
            ASSERT_EQ(pen.Send("pen " + verb + " " + Number(x) + " " + Number(penY - geometry.y) + " " +
                               Number(PenPressure(t))),
                      "ok");
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_EQ(pen.Send("pen release " + Number(x1 - geometry.x) + " " + Number(penY - geometry.y)), "ok");
        const int lightX = x0 + (x1 - x0) / 10;  // pressure 0.28
        const int heavyX = x0 + (x1 - x0) / 2;   // pressure 1
        int light = 0;
        int heavy = 0;
        const std::string penProblems = PollScreen(Png("pen"), [&](const Screen& s) {
            std::string p;
            light = PaintedHeight(s, lightX, penY, 60);
            heavy = PaintedHeight(s, heavyX, penY, 60);
            if (light == 0 || heavy == 0) {
                p += "the pen stroke is missing at " + std::to_string(light == 0 ? lightX : heavyX) + "; ";
            } else if (heavy < light + 3) {
                p += "the pen stroke is " + std::to_string(light) + " px wide at low and " +
                     std::to_string(heavy) + " px at full pressure; ";
            }
            if (!PaintedNear(s, x0 + 20, mouseY)) {
                p += "the mouse stroke went; ";
            }
            return p + PaintOutside(s, page, {{mouseY - 30, mouseY + 30}, {penY - 40, penY + 40}});
        });
        EXPECT_EQ(penProblems, "");
        painted = Screenshot(Png("painted"));

        Key(started->window, "ctrl+z");
        EXPECT_EQ(PollScreen(Png("undo-pen"),
                             [&](const Screen& s) {
                                 std::string p =
                                     PaintedNear(s, x0 + 20, mouseY) ? "" : "the mouse stroke went; ";
                                 return p + PaintOutside(s, page, {{mouseY - 30, mouseY + 30}});
                             }),
                  "");
        Key(started->window, "ctrl+z");
        EXPECT_EQ(PollScreen(Png("undo-both"), [&](const Screen& s) { return PaintOutside(s, page, {}); }),
                  "");
        Key(started->window, "ctrl+shift+z");
        Key(started->window, "ctrl+shift+z");
        EXPECT_EQ(PollScreen(Png("redo"), [&](const Screen& s) { return PageDiffers(s, painted, page); }),
                  "");

        ASSERT_TRUE(test::SendCloseRequest(started->window));
        const std::optional<int> code = program.WaitForExit();
        ASSERT_TRUE(code.has_value()) << "the program did not exit after the close request";
        EXPECT_EQ(*code, 0) << ReadFile(Log());
    }

    // The journal is on disk, written after the strokes were drawn.
    const test::SavedJournals saved = test::JournalsIn(Data() / "Journals", strokeStart);
    ASSERT_EQ(saved.count, 1u);
    EXPECT_GT(saved.bytes, 0u);
    EXPECT_TRUE(saved.writtenSince) << "no journal file was written after the strokes";

    Program again(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> restarted = StartAndWaitForPage(again, "restart");
    ASSERT_TRUE(restarted.has_value());
    EXPECT_EQ(restarted->page.left, page.left);
    EXPECT_EQ(restarted->page.top, page.top);
    EXPECT_EQ(PollScreen(Png("restarted"), [&](const Screen& s) { return PageDiffers(s, painted, page); }),
              "");
    const std::optional<int> code = again.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

// The saved page of a journal folder as the independent reader of the
// metadata file finds it: its size, its row stride and its layer files.
struct SavedPage {
    int width = 0;
    int height = 0;
    int rowStride = 0;
    std::vector<fs::path> layerFiles;
};

std::optional<SavedPage> ReadSavedPage(const fs::path& journal) {
    const std::string printed =
        Shell("python3 " +
              test::ShellQuote(std::string(TAMBORELLE_SOURCE_DIR) + "/tools/read-journal-metadata.py") + " " +
              test::ShellQuote((journal / "JournalMetaData.mta").string()) +
              " | python3 -c 'import json, sys; p = json.load(sys.stdin)[\"pages\"][0]; "
              "print(p[\"id\"], p[\"width\"], p[\"height\"], p[\"rowStride\"], "
              "*[l[\"id\"] for l in p[\"layers\"]])' 2>/dev/null");
    std::istringstream in(printed);
    int pageId = 0;
    SavedPage page;
    if (!(in >> pageId >> page.width >> page.height >> page.rowStride)) {
        return std::nullopt;
    }
    for (long long layerId = 0; in >> layerId;) {
        page.layerFiles.push_back(journal /
                                  (std::to_string(pageId) + "_" + std::to_string(layerId) + ".raw"));
    }
    return page;
}

// The one journal folder under the data folder (empty when there is none or more).
fs::path OnlyJournal(const fs::path& data) {
    fs::path found;
    int count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(data / "Journals", error)) {
        if (entry.is_directory()) {
            found = entry.path();
            ++count;
        }
    }
    return count == 1 ? found : fs::path();
}

// Whether the layer file holds paint (alpha above 40) within 6 rows of the
// page row and across the middle third of the page, as a drag there leaves it.
bool LayerFileHasStrokeAt(const fs::path& file, const SavedPage& page, int row) {
    const std::string bytes = ReadFile(file);
    if (bytes.size() != static_cast<std::size_t>(page.rowStride) * static_cast<std::size_t>(page.height)) {
        return false;
    }
    for (int y = std::max(0, row - 6); y <= std::min(page.height - 1, row + 6); ++y) {
        int painted = 0;
        for (int x = page.width * 2 / 5; x < page.width * 3 / 5; ++x) {
            const std::size_t at =
                static_cast<std::size_t>(y) * page.rowStride + static_cast<std::size_t>(x) * 4 + 3;
            painted += static_cast<unsigned char>(bytes[at]) > 40 ? 1 : 0;
        }
        if (painted > page.width / 10) {
            return true;
        }
    }
    return false;
}

// How a session of the program ends.
enum class Ending { kCloseButton, kSigterm };

// What the sessions of a test do: the strokes each paints (fractions of the
// page's height), whether the periodic save writes the first before the
// second is painted, how each session ends, and after which session the page
// gets a second, blank layer that becomes its current one. Every session
// first checks that the strokes of the sessions before are on the screen.
struct SessionPlan {
    std::vector<std::vector<double>> strokes;
    bool periodicSaveBetween = false;
    Ending ending = Ending::kCloseButton;
    std::optional<std::size_t> layerAddedAfter = std::nullopt;
};

// A stroke painted: its place (a fraction of the page's height) and its layer.
struct PaintedStroke {
    double fraction = 0;
    std::size_t layer = 0;
};

class KeepingStrokesTest : public EndToEndTest {
  protected:
    // Runs the sessions, then one more that shows every stroke, and checks
    // that every stroke is in the file of its layer and in no other.
    void Run(const SessionPlan& plan) {
        std::vector<PaintedStroke> painted;
        std::size_t layers = 1;
        PageRect page;
        for (std::size_t session = 0; session <= plan.strokes.size(); ++session) {
            SCOPED_TRACE("session " + std::to_string(session + 1));
            const std::string name = "session-" + std::to_string(session + 1);
            Program program(TAMBORELLE_PROGRAM, Options());
            const std::optional<Started> started = StartAndWaitForPage(program, name);
            ASSERT_TRUE(started.has_value());
            page = started->page;
            const int x0 = page.left + page.Width() / 5;
            const int x1 = page.right - page.Width() / 5;
            const auto rowOf = [&](double fraction) {
                return page.top + static_cast<int>(fraction * page.Height());
            };
            const auto shows = [&](const std::vector<PaintedStroke>& strokes) {
                return [&, strokes](const Screen& s) {
                    std::string p;
                    std::vector<std::pair<int, int>> rows;
                    for (const PaintedStroke& stroke : strokes) {
                        const int y = rowOf(stroke.fraction);
                        for (int x = x0 + 20; x <= x1 - 20; x += 30) {
                            if (!PaintedNear(s, x, y)) {
                                p += "no paint at " + std::to_string(x) + ", " + std::to_string(y) + "; ";
                                break;
                            }
                        }
                        rows.emplace_back(y - 30, y + 30);
                    }
                    return p + PaintOutside(s, page, rows);
                };
            };
            EXPECT_EQ(PollScreen(Png(name + "-shown"), shows(painted)), "") << "stderr: " << ReadFile(Log());
            if (session == plan.strokes.size()) {
                const std::optional<int> code = program.SignalAndWait(SIGTERM);
                ASSERT_TRUE(code.has_value());
                EXPECT_EQ(*code, 0);
                break;
            }
            // The busy spinner counts as paint off the strokes: once the page
            // showed only the earlier strokes it takes new ones.
            if (painted.empty()) {
                ASSERT_EQ(WaitUntilAllPaper(Png(name + "-ready"), page), "") << "the page was not ready";
            }
            for (std::size_t i = 0; i < plan.strokes[session].size(); ++i) {
                if (i > 0 && plan.periodicSaveBetween) {
                    WaitForStrokesInTheLayerFiles(painted, layers);
                }
                const double fraction = plan.strokes[session][i];
                MouseDrag(x0, x1, rowOf(fraction));
                painted.push_back({fraction, layers - 1});
                ASSERT_EQ(PollScreen(Png(name + "-stroke-" + std::to_string(i)), shows(painted)), "");
            }
            if (plan.ending == Ending::kSigterm) {
                const std::optional<int> code = program.SignalAndWait(SIGTERM);
                ASSERT_TRUE(code.has_value()) << "the program did not end on SIGTERM";
                EXPECT_EQ(*code, 0) << ReadFile(Log());
            } else {
                ASSERT_TRUE(test::SendCloseRequest(started->window));
                const std::optional<int> code = program.WaitForExit();
                ASSERT_TRUE(code.has_value()) << "the program did not exit after the close request";
                EXPECT_EQ(*code, 0) << ReadFile(Log());
            }
            if (plan.layerAddedAfter == session) {
                const fs::path journal = OnlyJournal(Data());
                ASSERT_FALSE(journal.empty());
                ASSERT_EQ(Shell("python3 " +
                                test::ShellQuote(std::string(TAMBORELLE_SOURCE_DIR) +
                                                 "/tests/e2e/add_blank_layer.py") +
                                " " + test::ShellQuote(journal.string()) + " && echo added"),
                          "added\n");
                ++layers;
            }
        }
        EXPECT_EQ(LayerFilesDiffer(painted, layers), "");
    }

    // How the journal's layer files differ from the strokes (fractions of the
    // page's height on the screen, by layer): a stroke missing from its
    // layer's file or found in another's, as text.
    std::string LayerFilesDiffer(const std::vector<PaintedStroke>& strokes, std::size_t layers) {
        const fs::path journal = OnlyJournal(Data());
        const std::optional<SavedPage> saved = journal.empty() ? std::nullopt : ReadSavedPage(journal);
        if (!saved || saved->layerFiles.size() != layers) {
            return "no journal with " + std::to_string(layers) + " layers was saved";
        }
        std::string differ;
        for (const PaintedStroke& stroke : strokes) {
            const int row = static_cast<int>(stroke.fraction * saved->height);
            for (std::size_t layer = 0; layer < layers; ++layer) {
                const fs::path& file = saved->layerFiles[layer];
                if (LayerFileHasStrokeAt(file, *saved, row) != (layer == stroke.layer)) {
                    differ += "the stroke at page row " + std::to_string(row) +
                              (layer == stroke.layer ? " is not in " : " is in ") + file.filename().string() +
                              "; ";
                }
            }
        }
        return differ;
    }

    // Waits, touching nothing, until the periodic save has written the strokes.
    void WaitForStrokesInTheLayerFiles(const std::vector<PaintedStroke>& strokes, std::size_t layers) {
        const auto until = std::chrono::steady_clock::now() + test::kStartupLimit;
        std::string differ = LayerFilesDiffer(strokes, layers);
        while (!differ.empty() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(1s);
            differ = LayerFilesDiffer(strokes, layers);
        }
        EXPECT_EQ(differ, "") << "the periodic save did not write the strokes";
    }
};

// Paint, close, start, paint again, close, start: both strokes are on the
// screen and in the layer file (a stroke after the layer's first save once
// reached only the composite and the history).
TEST_F(KeepingStrokesTest, EachSessionsStrokeIsKeptAfterTheClose) {
    Run({.strokes = {{0.25}, {0.5}}, .ending = Ending::kCloseButton});
}

// The same, each session ended by SIGTERM.
TEST_F(KeepingStrokesTest, EachSessionsStrokeIsKeptAfterSIGTERM) {
    Run({.strokes = {{0.25}, {0.5}}, .ending = Ending::kSigterm});
}

// The periodic save writes the first stroke; the second, painted after it,
// is on the screen and in the layer file at the next start.
TEST_F(KeepingStrokesTest, AStrokeAfterThePeriodicSaveIsKept) {
    Run({.strokes = {{0.25, 0.5}}, .periodicSaveBetween = true, .ending = Ending::kCloseButton});
}

// A page of two layers: a stroke on the first, then, on the second added
// above it, one stroke in each of two sessions; every stroke is on the
// screen and in its own layer's file only.
TEST_F(KeepingStrokesTest, StrokesOnTwoLayersAreKeptEachInItsLayer) {
    Run({.strokes = {{0.2}, {0.45}, {0.7}}, .ending = Ending::kCloseButton, .layerAddedAfter = 0});
}

// Where the two-finger pan is expected to take the page, in screen pixels, and
// how far from there it may land.
constexpr int kPanX = 90;
constexpr int kPanY = 60;
constexpr int kPanTolerance = 3;

// After a stroke, two fingers on a touch screen dragged together by (kPanX,
// kPanY) pan the view: the page and the stroke on it move with the fingers,
// within kPanTolerance, the page keeps its size, and nothing is painted where
// the fingers went. Then one finger dragged across the page paints along its
// path, as a pen would, and the page stays where it is.
TEST_F(EndToEndTest, TouchPansWithTwoFingersAndPaintsWithOne) {
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<Started> started = StartAndWaitForPage(program, "touch-start");
    ASSERT_TRUE(started.has_value());
    const PageRect page = started->page;
    const Geometry g = started->geometry;
    // Window positions of a screen pixel, as the socket takes them.
    const auto at = [&](int x, int y) { return Number(x - g.x) + " " + Number(y - g.y); };
    const int y = page.top + page.Height() / 3;
    const int x0 = page.left + page.Width() / 4;
    const int x1 = page.right - page.Width() / 4;
    ASSERT_EQ(WaitUntilAllPaper(Png("touch-ready"), page), "");
    MouseDrag(x0, x1, y);
    const auto strokeAt = [&](const Screen& s, const PageRect& on, int dx, int dy) {
        std::string p;
        for (int x = x0 + 20; x <= x1 - 20; x += 30) {
            if (!PaintedNear(s, x + dx, y + dy)) {
                p += "no paint at " + std::to_string(x + dx) + ", " + std::to_string(y + dy) + "; ";
            }
        }
        return p + PaintOutside(s, on, {{y + dy - 30, y + dy + 30}});
    };
    ASSERT_EQ(PollScreen(Png("stroke"), [&](const Screen& s) { return strokeAt(s, page, 0, 0); }), "");

    InputScript fingers(PenSocket());
    ASSERT_TRUE(fingers.Connected()) << "the program's scripted input socket did not open";
    // Two fingers side by side below the stroke, moved together in small steps,
    // held still before they lift (so no inertia carries the view on).
    const int fx = page.left + page.Width() / 2;
    const int fy = page.top + page.Height() * 3 / 5;
    constexpr int kSteps = 30;
    const auto both = [&](int dx, int dy) {
        return at(fx - 50 + dx, fy + dy) + " " + at(fx + 50 + dx, fy + dy);
    };
    ASSERT_EQ(fingers.Send("touch press " + both(0, 0)), "ok");
    for (int i = 1; i <= kSteps; ++i) {
        ASSERT_EQ(fingers.Send("touch move " + both(kPanX * i / kSteps, kPanY * i / kSteps)), "ok");
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(fingers.Send("touch release " + both(kPanX, kPanY)), "ok");
    std::string where;
    std::optional<PageRect> moved;
    EXPECT_EQ(PollScreen(Png("two-finger-pan"),
                         [&](const Screen& s) {
                             moved = test::FindPage(s, g);
                             if (!moved) {
                                 return std::string("no page");
                             }
                             where = "the page's left, top and width went from " + std::to_string(page.left) +
                                     ", " + std::to_string(page.top) + ", " + std::to_string(page.Width()) +
                                     " to " + std::to_string(moved->left) + ", " +
                                     std::to_string(moved->top) + ", " + std::to_string(moved->Width());
                             const int dx = moved->left - page.left;
                             const int dy = moved->top - page.top;
                             // Its right edge may have gone past the window's.
                             const bool clipped = moved->right >= g.x + g.width;
                             if (std::abs(dx - kPanX) > kPanTolerance ||
                                 std::abs(dy - kPanY) > kPanTolerance ||
                                 (!clipped && std::abs(moved->Width() - page.Width()) > 1)) {
                                 return where;
                             }
                             return strokeAt(s, *moved, dx, dy);
                         }),
              "")
        << where;
    ASSERT_TRUE(moved.has_value());
    const int panX = moved->left - page.left;
    const int panY = moved->top - page.top;

    // One finger, across the lower part of the moved page and inside the window.
    const int paintY = moved->top + moved->Height() * 4 / 5;
    const int p0 = std::max(moved->left, g.x) + 40;
    const int p1 = std::min(moved->right, g.x + g.width) - 40;
    ASSERT_LT(p0 + 100, p1);
    ASSERT_EQ(fingers.Send("touch press " + at(p0, paintY)), "ok");
    for (int i = 1; i <= kSteps; ++i) {
        ASSERT_EQ(fingers.Send("touch move " + at(p0 + (p1 - p0) * i / kSteps, paintY)), "ok");
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(fingers.Send("touch release " + at(p1, paintY)), "ok");
    EXPECT_EQ(
        PollScreen(Png("one-finger-stroke"),
                   [&](const Screen& s) {
                       const std::optional<PageRect> now = test::FindPage(s, g);
                       if (!now || now->left != moved->left || now->top != moved->top) {
                           return std::string("the page moved under one finger");
                       }
                       std::string p;
                       for (int x = p0 + 20; x <= p1 - 20; x += 30) {
                           if (!PaintedNear(s, x, paintY)) {
                               p += "no paint at " + std::to_string(x) + ", " + std::to_string(paintY) + "; ";
                           }
                       }
                       if (!PaintedNear(s, x0 + 20 + panX, y + panY)) {
                           p += "the mouse stroke went; ";
                       }
                       return p + PaintOutside(s, *now,
                                               {{y + panY - 30, y + panY + 30}, {paintY - 30, paintY + 30}});
                   }),
        "");
    EXPECT_TRUE(program.Running());
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

// Without OpenGL 4.5 the window shows the insufficient-hardware message in
// place of the canvas, and the program still ends cleanly.
TEST_F(EndToEndTest, WithoutOpenGL45TheHardwareMessageShows) {
    ProgramOptions options = Options();
    options.set.emplace_back("MESA_GL_VERSION_OVERRIDE", "3.3");
    options.set.emplace_back("MESA_GLSL_VERSION_OVERRIDE", "330");
    Program program(TAMBORELLE_PROGRAM, options);
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadFile(Log());
    const Geometry g = test::WindowGeometry(*window);
    // The message's panel colour, near the window's corners (the text sits in the middle).
    constexpr std::array<int, 3> kPanel = {32, 32, 32};
    EXPECT_EQ(PollScreen(Png("no-gl45"),
                         [&](const Screen& s) {
                             std::string p;
                             for (const auto& [x, y] : std::vector<std::pair<int, int>>{
                                      {g.x + 10, g.y + 10}, {g.x + g.width - 10, g.y + g.height - 10}}) {
                                 if (!Near(s.At(x, y), kPanel)) {
                                     p += "no message panel at " + std::to_string(x) + ", " +
                                          std::to_string(y) + "; ";
                                 }
                             }
                             return p;
                         }),
              "");
    EXPECT_NE(ReadFile(Log()).find("This device's graphics hardware cannot run Tamborelle."),
              std::string::npos)
        << ReadFile(Log());
    EXPECT_TRUE(program.Running());
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

// A journal whose metadata is damaged is reported by its folder in the
// "Journal Errors" message; the program keeps running, and the damaged files
// are left exactly as they were.
TEST_F(EndToEndTest, ADamagedJournalIsReported) {
    const fs::path damaged = Data() / "Journals" / "damaged-journal";
    fs::create_directories(damaged);
    const std::string garbage = "JMTA\x01\x02 not a journal at all \xff\xfe";
    { std::ofstream(damaged / "JournalMetaData.mta", std::ios::binary) << garbage; }
    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << "no window appeared; stderr: " << ReadFile(Log());
    const std::string expected =
        "tamborelle: Journal Errors: The journal in \"damaged-journal\" could not be opened";
    const auto until = std::chrono::steady_clock::now() + test::kStartupLimit;
    while (ReadFile(Log()).find(expected) == std::string::npos && program.Running() &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_NE(ReadFile(Log()).find(expected), std::string::npos) << ReadFile(Log());
    Screenshot(Png("damaged"));
    ASSERT_TRUE(program.Running()) << "the program ended; stderr: " << ReadFile(Log());
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(ReadFile(damaged / "JournalMetaData.mta"), garbage);
}

// The files of one folder, by path relative to it.
std::map<std::string, std::string> FilesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it);
         it.increment(error)) {
        if (it->is_regular_file()) {
            files[it->path().lexically_relative(folder).string()] = ReadFile(it->path());
        }
    }
    return files;
}

// The data folder is a small tmpfs of the program's own (a user and mount
// namespace, no root needed) that fills up after a first stroke was saved: the
// save at the close fails, the program says so and exits 1 rather than
// crashing or claiming success, and every file saved before is intact.
TEST_F(EndToEndTest, AFullDiskDuringTheSaveIsReported) {
    fs::create_directories(Data());
    const fs::path probe = folder_ / "mount-probe";
    fs::create_directories(probe);
    if (Shell("unshare -rm sh -c 'mount -t tmpfs -o size=1m tmpfs " + test::ShellQuote(probe.string()) +
              " && echo mounted' 2>/dev/null") != "mounted\n") {
        GTEST_SKIP() << "a tmpfs cannot be mounted in a user namespace here (unshare -rm mount failed)";
    }
    ProgramOptions options = Options();
    // The shell stays in the namespace after the program ends and copies out what the disk held.
    options.wrapper = {"unshare",
                       "-rm",
                       "sh",
                       "-c",
                       "mount -t tmpfs -o size=40m tmpfs \"$0\" || exit 97; \"$@\"; code=$?; "
                       "rm -f \"$0/filler\"; cp -a \"$0/.\" \"$0.after\"; exit $code",
                       Data().string()};
    options.windowName = "Tamborelle";
    Program program(TAMBORELLE_PROGRAM, options);
    const std::optional<Started> started = StartAndWaitForPage(program, "tmpfs-start");
    ASSERT_TRUE(started.has_value());
    // The program's view of its data folder.
    const fs::path disk = fs::path("/proc") / std::to_string(program.Pid()) / "root" / Data().relative_path();
    const PageRect& page = started->page;
    const int x0 = page.left + page.Width() / 5;
    const int x1 = page.right - page.Width() / 5;
    const auto firstStroke = fs::file_time_type::clock::now();
    const int firstY = page.top + page.Height() / 4;
    ASSERT_EQ(WaitUntilAllPaper(Png("tmpfs-ready"), page), "");
    MouseDrag(x0, x1, firstY);
    ASSERT_EQ(
        PollScreen(Png("tmpfs-stroke"),
                   [&](const Screen& s) { return PaintedNear(s, (x0 + x1) / 2, firstY) ? "" : "no paint"; }),
        "");

    // The idle auto-save writes the first stroke's page.
    std::map<std::string, std::string> saved;
    const auto until = std::chrono::steady_clock::now() + test::kRedrawLimit;
    bool written = false;
    while (!written && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(1s);
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(disk / "Journals", error);
             !error && it != fs::end(it); it.increment(error)) {
            written = written || (it->is_regular_file() && it->last_write_time() >= firstStroke);
        }
    }
    ASSERT_TRUE(written) << "the first stroke was never saved";
    std::this_thread::sleep_for(3s);
    saved = FilesIn(disk / "Journals");

    Shell("dd if=/dev/zero of=" + test::ShellQuote((disk / "filler").string()) + " bs=64k 2>/dev/null");
    // Full: less than the filler's last block is left.
    struct statvfs space {};
    ASSERT_EQ(::statvfs(disk.c_str(), &space), 0);
    EXPECT_LT(static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize, 64u << 10)
        << "the disk did not fill";
    MouseDrag(x0, x1, page.top + page.Height() / 2);
    std::this_thread::sleep_for(2s);

    ASSERT_TRUE(test::SendCloseRequest(started->window));
    const std::optional<int> code = program.WaitForExit(std::chrono::seconds{120});
    ASSERT_TRUE(code.has_value()) << "the program did not exit";
    EXPECT_EQ(*code, 1) << "a failed save must end with exit code 1; stderr: " << ReadFile(Log());
    EXPECT_NE(ReadFile(Log()).find("tamborelle: a journal could not be saved"), std::string::npos)
        << ReadFile(Log());

    const std::map<std::string, std::string> after =
        FilesIn(fs::path(Data().string() + ".after") / "Journals");
    for (const auto& [name, bytes] : saved) {
        const auto found = after.find(name);
        if (found == after.end()) {
            ADD_FAILURE() << name << " saved before the disk filled is gone";
        } else {
            EXPECT_TRUE(found->second == bytes) << name << " saved before the disk filled was changed";
        }
    }
}

}  // namespace
}  // namespace tamborelle
