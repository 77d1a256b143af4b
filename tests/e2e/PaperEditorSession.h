// What the paper editor's end-to-end cases share: a new user's home and the
// program's socket, the main menu's canvas paper 1 entry, typing into the
// editor's boxes, a pen stroke across the page and the start with the chalk
// current.
#pragma once

#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle::paper_editor_session {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Geometry;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::ProgramOptions;
using test::Screen;
using test::Shell;

inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

inline void ClickAt(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
    test::PointerAway();
}

// The middle of a shown item, on the screen; nothing when it does not show.
inline std::optional<std::array<int, 2>> MiddleOf(test::TestSocketClient& socket, const Geometry& g,
                                                  const std::string& name) {
    for (int i = 0; i < 100; ++i) {
        std::istringstream answer(socket.Send("query rect " + name));
        int x = 0, y = 0, w = 0, h = 0;
        if (answer >> x >> y >> w >> h && w > 0 && h > 0) {
            return std::array<int, 2>{g.x + x + w / 2, g.y + y + h / 2};
        }
        std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
}

// A new user's program with the paper editor one menu entry away: its home,
// socket, log and screenshots, and the steps the paper cases share.
class PaperEditorSession : public ::testing::Test {
  protected:
    void SetUp() override {
        // A program that goes away mid-question fails the case, not the test program.
        std::signal(SIGPIPE, SIG_IGN);
        folder_ = fs::temp_directory_path() / ("tamborelle-paper-e2e-" + std::to_string(::getpid()));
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
    fs::path Socket() const { return folder_ / "run" / "input.sock"; }
    fs::path Data() const { return folder_ / "home" / ".local" / "share" / "tamborelle"; }
    ProgramOptions Options() const {
        ProgramOptions options = test::NewUserOptions(folder_ / "home", folder_ / "run", Socket(), Log());
        options.set.emplace_back("TAMBORELLE_DEBUG_OUTPUT", "1");
        return options;
    }
    bool WaitForLog(Program& program, const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + test::kStartupLimit;
        while (ReadText(Log()).find(text) == std::string::npos && program.Running() &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(200ms);
        }
        return ReadText(Log()).find(text) != std::string::npos;
    }
    // The menu's canvas paper 1 entry: the editor opens titled for that slot.
    void OpenCanvasPaperOne(test::TestSocketClient& socket, const std::string& window, const Geometry& g) {
        Key(window, "Menu");
        ASSERT_EQ(test::AskUntil(socket, "query open MainMenu", "true"), "true");
        const auto entry = MiddleOf(socket, g, "CanvasPaperOneMenuItem");
        ASSERT_TRUE(entry.has_value()) << "no canvas paper entry in the menu";
        ClickAt((*entry)[0], (*entry)[1]);
        ASSERT_EQ(test::AskUntil(socket, "query open PaperTextureEditorPopupHost", "true"), "true")
            << ReadText(Log());
        EXPECT_EQ(socket.Send("query text TitleTextBlock"), "Canvas Paper 1");
    }
    // Types the number into the named box and confirms it; the box then shows it.
    void TypeInto(test::TestSocketClient& socket, const std::string& window, const Geometry& g,
                  const std::string& box, const std::string& number) {
        const auto at = MiddleOf(socket, g, box);
        ASSERT_TRUE(at.has_value()) << box;
        ClickAt((*at)[0], (*at)[1]);
        // A busy program may take the click later than the keys after it.
        ASSERT_EQ(test::AskUntil(socket, "query focused " + box, "true"), "true") << box;
        Key(window, "ctrl+a");
        Shell("xdotool type --delay 50 " + number + " 2>/dev/null");
        Key(window, "Return");
        ASSERT_EQ(test::AskUntil(socket, "query text " + box, number + ".00"), number + ".00")
            << ReadText(Log());
    }
    // A pen stroke along row y of the page's left half; what is wrong with it.
    std::string Stroke(test::TestSocketClient& socket, const Geometry& g, const PageRect& page, int y,
                       const std::string& name) {
        const int x0 = page.left + page.Width() / 10;
        const int x1 = page.left + page.Width() / 2;
        const auto at = [&](int x) { return std::to_string(x - g.x) + " " + std::to_string(y - g.y); };
        EXPECT_EQ(socket.Send("pen press " + at(x0) + " 0.7"), "ok");
        for (int x = x0 + 4; x <= x1; x += 4) {
            EXPECT_EQ(socket.Send("pen move " + at(x) + " 0.7"), "ok");
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_EQ(socket.Send("pen release " + at(x1)), "ok");
        // The paper's grain leaves gaps: paint along most of the row.
        return PollScreen(Png(name), [&](const Screen& shown) {
            int columns = 0;
            int painted = 0;
            for (int x = x0 + 10; x < x1 - 10; x += 10) {
                ++columns;
                painted += test::PaintedNear(shown, x, y) ? 1 : 0;
            }
            return painted * 4 >= columns * 3 ? std::string()
                                              : "paint at " + std::to_string(painted) + " of " +
                                                    std::to_string(columns) + " columns";
        });
    }
    struct Started {
        std::string window;
        Geometry geometry;
        PageRect page;
    };
    // The window, its page ready for strokes, the chalk current and the socket's answer.
    std::optional<Started> Start(Program& program, test::TestSocketClient*& socket, const std::string& name) {
        const std::optional<std::string> window = program.Window();
        EXPECT_TRUE(window.has_value()) << ReadText(Log());
        if (!window) {
            return std::nullopt;
        }
        Started started{*window, test::WindowGeometry(*window), {}};
        int probes = 0;
        EXPECT_EQ(test::WaitForPage(started.geometry, Png(name), probes, &started.page), "")
            << ReadText(Log());
        EXPECT_EQ(test::WaitUntilNoSpinner(Png(name + "-ready"), started.page), "");
        socket_ = std::make_unique<test::TestSocketClient>(Socket());
        socket = socket_.get();
        EXPECT_TRUE(socket->Connected());
        // The chalk (the app bar's eighth button), whose presets lay the paper's grain.
        const Geometry& g = started.geometry;
        const double mm = 96.0 / 25.4;
        const double barLeft = g.x + (g.width - 74.0 * mm) / 2.0;
        ClickAt(static_cast<int>(std::lround(barLeft + (5.0 + 8.0 * 7) * mm)), g.y + g.height - 19);
        EXPECT_EQ(test::AskUntil(*socket, "query CurrentTool", "7"), "7");
        return started;
    }

    std::unique_ptr<test::TestSocketClient> socket_;
    fs::path folder_;
};

}  // namespace tamborelle::paper_editor_session
