// What the dial's end-to-end cases share: a folder and home of the case's own
// (kept with its screenshots when the case fails or TAMBORELLE_E2E_KEEP=1),
// the program's debug output on, the wait for a line of that output, and the
// keys, clicks and element rectangles the cases drive the window with.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle::test {

inline std::string ReadWholeFile(const std::filesystem::path& file) {
    std::string text;
    if (FILE* f = std::fopen(file.c_str(), "rb")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            text.append(buffer, n);
        }
        std::fclose(f);
    }
    return text;
}

inline void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

inline void ClickAt(int x, int y, int button = 1) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " +
          std::to_string(button) + " 2>/dev/null");
    PointerAway();
}

// An item's rectangle in the window ("query rect"), once it shows.
inline std::optional<std::array<int, 4>> RectOf(TestSocketClient& socket, const std::string& name) {
    for (int i = 0; i < 100; ++i) {
        std::istringstream answer(socket.Send("query rect " + name));
        std::array<int, 4> r{};
        if (answer >> r[0] >> r[1] >> r[2] >> r[3] && r[2] > 0 && r[3] > 0) {
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
}

// The page's own white (a ring's light grey value arc is not).
inline bool PaperWhite(const std::array<int, 3>& c) {
    return c[0] > 235 && c[1] > 235 && c[2] > 235;
}

class DialEndToEndFixture : public ::testing::Test {
  protected:
    explicit DialEndToEndFixture(const std::string& name)
        : folder_(std::filesystem::temp_directory_path() /
                  ("tamborelle-" + name + "-e2e-" + std::to_string(::getpid()))) {}
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "home");
        fs::create_directories(folder_ / "run");
        fs::permissions(folder_ / "run", fs::perms::owner_all);
    }
    void TearDown() override {
        const char* keep = std::getenv("TAMBORELLE_E2E_KEEP");
        if (!HasFailure() && (keep == nullptr || std::string(keep) != "1")) {
            std::filesystem::remove_all(folder_);
        } else {
            std::printf("screenshots and logs kept in %s\n", folder_.c_str());
        }
    }
    std::filesystem::path Png(const std::string& name) const { return folder_ / (name + ".png"); }
    std::filesystem::path Log() const { return folder_ / "stderr.txt"; }
    ProgramOptions Options() const {
        ProgramOptions options =
            NewUserOptions(folder_ / "home", folder_ / "run", folder_ / "input.sock", Log());
        options.set.emplace_back("TAMBORELLE_DEBUG_OUTPUT", "1");
        return options;
    }
    // Waits for the debug output to hold text after the first `after` bytes;
    // the offset just past it, or nothing.
    std::optional<std::size_t> WaitForLog(Program& program, const std::string& text, std::size_t after = 0,
                                          std::chrono::steady_clock::duration limit = kRedrawLimit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (program.Running() && std::chrono::steady_clock::now() < until) {
            const std::string log = ReadWholeFile(Log());
            const std::size_t at = log.find(text, std::min(after, log.size()));
            if (at != std::string::npos) {
                return at + text.size();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return std::nullopt;
    }

    std::filesystem::path folder_;
};

}  // namespace tamborelle::test
