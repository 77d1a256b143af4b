// Speech as a person uses it, under an X server of its own: the real binary
// in a home of the test's own, its recogniser hearing a recording of "brush
// tool" (espeak-ng, made at build time; in the first case after a remark that
// is no command) through its test audio source, the
// speech icon of the editing bar tapped with the mouse to listen and to stop,
// the feedback box at the top showing what was understood.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/SocketQueries.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle::speech_e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::ProgramOptions;
using test::Screen;
using test::Shell;

constexpr double kMm = 96.0 / 25.4;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Click(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
    test::PointerAway();
}

// Light blue strokes of the highlight an icon that is on is drawn in, about (x, y).
int HighlightAt(const Screen& s, int x, int y) {
    int count = 0;
    for (int dy = -10; dy <= 10; ++dy) {
        for (int dx = -10; dx <= 10; ++dx) {
            const auto c = s.At(x + dx, y + dy);
            count += c[2] > 150 && c[2] - c[0] > 60 ? 1 : 0;
        }
    }
    return count;
}

int WhiteAt(const Screen& s, int x, int y) {
    int count = 0;
    for (int dy = -10; dy <= 10; ++dy) {
        for (int dx = -10; dx <= 10; ++dx) {
            const auto c = s.At(x + dx, y + dy);
            count += c[0] > 200 && c[1] > 200 && c[2] > 200 ? 1 : 0;
        }
    }
    return count;
}

void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

class SpeechEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tamborelle-speech-e2e-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "home");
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
    fs::path Png(const std::string& name) const { return folder_ / (name + ".png"); }
    fs::path Log() const { return folder_ / "stderr.txt"; }
    ProgramOptions Options(const char* recording = TAMBORELLE_TEST_SPEECH_WAV) const {
        ProgramOptions options =
            test::NewUserOptions(folder_ / "home", folder_ / "run", folder_ / "pen.sock", Log());
        options.set.emplace_back("TAMBORELLE_TEST_SPEECH_AUDIO", recording);
        return options;
    }
    // Waits until the log holds text (or the program ended, or the start-up limit passed).
    bool WaitForLog(Program& program, const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + test::kStartupLimit;
        while (ReadAll(Log()).find(text) == std::string::npos && program.Running() &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(200ms);
        }
        return ReadAll(Log()).find(text) != std::string::npos;
    }

    // Waits until the log holds text count times (or the limit passes).
    bool WaitForLogCount(const std::string& text, std::size_t count,
                         std::chrono::seconds limit = std::chrono::seconds(20)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (Occurrences(ReadAll(Log()), text) < count && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(200ms);
        }
        return Occurrences(ReadAll(Log()), text) >= count;
    }

    // Waits for the window and for its page to take strokes (the shots named
    // "<name>-start" and "<name>-ready"); the window and where it lies.
    void WaitUntilReady(Program& program, const std::string& name, std::string& window, test::Geometry& g) {
        const std::optional<std::string> shown = program.Window();
        ASSERT_TRUE(shown.has_value()) << ReadAll(Log());
        window = *shown;
        g = test::WindowGeometry(window);
        int probes = 0;
        PageRect page;
        ASSERT_EQ(test::WaitForPage(g, Png(name + "-start"), probes, &page), "") << ReadAll(Log());
        ASSERT_EQ(test::WaitUntilAllPaper(Png(name + "-ready"), page), "");
    }

    fs::path folder_;
};

TEST_F(SpeechEndToEndTest, TheSpeechIconListensAndASpokenBrushToolPicksTheBrush) {
    Program program(TAMBORELLE_PROGRAM, Options(TAMBORELLE_TEST_SPEECH_REMARK_WAV));
    std::string window;
    test::Geometry g;
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program, "speech", window, g));
    test::TestSocketClient socket(folder_ / "pen.sock");
    ASSERT_TRUE(socket.Connected());
    // Another tool first (through the test hook's spoken line), so the brush is a change.
    ASSERT_EQ(socket.Send("speech High KEY_EDITINGTOOLS=Pencil Tool"), "ok KEY_EDITINGTOOLS");
    ASSERT_EQ(socket.Send("query CurrentTool"), "3");
    // Nothing listened at start-up (speech is off for a new user).
    EXPECT_EQ(ReadAll(Log()).find("speech: listening"), std::string::npos);

    // The speech icon: the fourth of the bar's top group, white while off.
    const int iconX = static_cast<int>(std::lround(g.x + 5.0 * kMm));
    const int iconY = static_cast<int>(std::lround(g.y + (5.0 + 8.0 * 3) * kMm));
    ASSERT_EQ(PollScreen(Png("speech-icon-off"),
                         [&](const Screen& s) {
                             return WhiteAt(s, iconX, iconY) > 10 && HighlightAt(s, iconX, iconY) < 5
                                        ? std::string()
                                        : std::string("no speech icon, or it is on");
                         }),
              "");
    Click(iconX, iconY);
    ASSERT_TRUE(WaitForLog(program, "speech: listening")) << ReadAll(Log());
    EXPECT_EQ(PollScreen(Png("speech-icon-on"),
                         [&](const Screen& s) {
                             return HighlightAt(s, iconX, iconY) > 10
                                        ? std::string()
                                        : std::string("the speech icon is not on");
                         }),
              "");
    // The recording says "that looks great", which the grammar forces onto a
    // command that adds a layer, then "brush tool": the remark is heard but
    // changes nothing, and the brush is picked.
    const std::string layers = socket.Send("query LayerCount");
    ASSERT_TRUE(WaitForLog(program, "speech: heard \"brush tool\"")) << ReadAll(Log());
    ASSERT_TRUE(WaitForLog(program, "spoken: Brush Tool")) << ReadAll(Log());
    EXPECT_EQ(socket.Send("query CurrentTool"), "1");
    const std::string log = ReadAll(Log());
    const std::string heard = log.substr(log.find("speech: listening"));
    EXPECT_EQ(Occurrences(heard, "speech: heard"), 2u) << heard;
    EXPECT_EQ(Occurrences(heard, "spoken: "), 1u) << heard;
    EXPECT_EQ(socket.Send("query LayerCount"), layers);
    // What was understood shows in the feedback box at the top centre, above the waves.
    EXPECT_EQ(socket.Send("query SpeechFeedback"), "shown Brush Tool");
    const int boxLeft = g.x + g.width / 2 - 150;
    const int boxTop = g.y + 50;
    const auto boxCheck = [&](const Screen& s) {
        // The box's corners in the interface colour, white text in its upper third.
        for (const auto& [x, y] :
             {std::pair{boxLeft + 2, boxTop + 2}, std::pair{boxLeft + 297, boxTop + 77}}) {
            if (!test::Near(s.At(x, y), {23, 23, 23}, 4)) {
                return std::string("no feedback box at its corner");
            }
        }
        int white = 0;
        for (int y = boxTop + 8; y < boxTop + 28; ++y) {
            for (int x = boxLeft + 100; x < boxLeft + 200; ++x) {
                const auto c = s.At(x, y);
                white += c[0] > 180 && c[1] > 180 && c[2] > 180 ? 1 : 0;
            }
        }
        return white > 40 ? std::string() : std::string("no text in the feedback box");
    };
    // The text fades after two seconds: on a slow machine the shot may come
    // later, so the same result is said again through the test hook (it shows
    // in the box while listening) and the box looked at anew.
    std::string boxShown = PollScreen(Png("speech-understood"), boxCheck, std::chrono::seconds(2));
    for (int attempt = 0; !boxShown.empty() && attempt < 5; ++attempt) {
        ASSERT_EQ(socket.Send("speech High KEY_EDITINGTOOLS=Brush Tool"), "ok KEY_EDITINGTOOLS");
        boxShown = PollScreen(Png("speech-understood"), boxCheck, std::chrono::seconds(2));
    }
    EXPECT_EQ(boxShown, "");

    // A second tap stops listening, and the icon shows it off.
    Click(iconX, iconY);
    ASSERT_TRUE(WaitForLog(program, "speech: stopped")) << ReadAll(Log());
    EXPECT_EQ(PollScreen(Png("speech-icon-off-again"),
                         [&](const Screen& s) {
                             return HighlightAt(s, iconX, iconY) < 5
                                        ? std::string()
                                        : std::string("the speech icon is still on");
                         }),
              "");
    EXPECT_EQ(program.SignalAndWait(SIGTERM), 0);
}

// The settings page's speech mode, chosen from its list with the keys: the
// disabled mode, then the battery-saving one (speech on) listens at once and
// the box shows what the recording said; the disabled mode again stops
// listening and hides the box.
TEST_F(SpeechEndToEndTest, TheSettingsSpeechModeListensAtOnceAndTheDisabledModeStops) {
    Program program(TAMBORELLE_PROGRAM, Options());
    std::string window;
    test::Geometry g;
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program, "settings-speech", window, g));
    test::TestSocketClient socket(folder_ / "pen.sock");
    ASSERT_TRUE(socket.Connected());
    ASSERT_EQ(socket.Send("speech High KEY_EDITINGTOOLS=Pencil Tool"), "ok KEY_EDITINGTOOLS");

    Key(window, "Menu");
    ASSERT_EQ(test::AskUntil(socket, "query open MainMenu", "true"), "true");
    const std::optional<test::Geometry> entry = test::ShownItemRect(socket, g, "SettingsMenuItem");
    ASSERT_TRUE(entry.has_value());
    Click(entry->x + entry->width / 2, entry->y + entry->height / 2);
    ASSERT_EQ(test::AskUntil(socket, "query open AppSettingsPopupHost", "true"), "true");
    // The list opens on the current mode (battery saving, a new user's): one up
    // is the disabled mode, one down from there battery saving again.
    // The list lies below the popup's fold: the wheel over the popup scrolls it
    // into view, until it stays where it is.
    std::optional<test::Geometry> list = test::ShownItemRect(socket, g, "SpeechModeComboBox");
    for (int turn = 0; list && list->y + list->height > g.y + g.height - 20 && turn < 40; ++turn) {
        Shell("xdotool mousemove " + std::to_string(list->x + list->width / 2) + " " +
              std::to_string(g.y + g.height / 2) + " click 5 click 5 click 5 2>/dev/null");
        std::this_thread::sleep_for(100ms);
        list = test::ShownItemRect(socket, g, "SpeechModeComboBox");
    }
    for (std::optional<test::Geometry> before; list && (!before || before->y != list->y);) {
        before = list;
        std::this_thread::sleep_for(300ms);
        list = test::ShownItemRect(socket, g, "SpeechModeComboBox");
    }
    ASSERT_TRUE(list.has_value());
    ASSERT_LE(list->y + list->height, g.y + g.height - 20) << "the speech list is not in view";
    // Opens the list and moves along it with the keys until the log shows what
    // the choice did (a loaded program may drop the click or the keys).
    const auto choose = [&](const std::string& keys, const std::string& done, std::size_t count) {
        for (int attempt = 0; attempt < 4 && Occurrences(ReadAll(Log()), done) < count; ++attempt) {
            Click(list->x + list->width / 2, list->y + list->height / 2);
            std::this_thread::sleep_for(500ms);
            Key(window, keys);
            WaitForLogCount(done, count, std::chrono::seconds(4));
        }
        return Occurrences(ReadAll(Log()), done) >= count;
    };
    // The list opens on the current mode (battery saving, a new user's): one up
    // is the disabled mode, one down from there battery saving again.
    ASSERT_TRUE(choose("Up Return", "speech: feedback hidden", 1)) << ReadAll(Log());
    EXPECT_EQ(ReadAll(Log()).find("speech: listening"), std::string::npos);
    ASSERT_TRUE(choose("Down Return", "speech: listening", 1)) << ReadAll(Log());
    ASSERT_TRUE(WaitForLog(program, "spoken: Brush Tool")) << ReadAll(Log());
    EXPECT_EQ(socket.Send("query CurrentTool"), "1");
    EXPECT_EQ(test::AskUntil(socket, "query SpeechFeedback", "shown Brush Tool"), "shown Brush Tool");
    test::Screenshot(Png("settings-speech-understood"));

    ASSERT_TRUE(choose("Up Return", "speech: stopped", 1)) << ReadAll(Log());
    EXPECT_EQ(test::AskUntil(socket, "query SpeechFeedback", "hidden Brush Tool"), "hidden Brush Tool");
    EXPECT_EQ(program.SignalAndWait(SIGTERM), 0);
}

}  // namespace
}  // namespace tamborelle::speech_e2e
