#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle::test {

// An end-to-end case's fixture: a folder of its own under the temporary folder
// ("tamborelle-<name>-e2e-<pid>") holding the program's home, its runtime
// folder, its stderr and the screenshots, removed after a pass unless
// TAMBORELLE_E2E_KEEP=1 asks to keep it (a failure always keeps it); the
// program started with its options listens on Socket().
class OwnHomeEndToEndTest : public ::testing::Test {
  protected:
    explicit OwnHomeEndToEndTest(const std::string& name)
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
    // The program's scripted input and query socket.
    std::filesystem::path Socket() const { return folder_ / "run" / "input.sock"; }
    ProgramOptions Options() const {
        return NewUserOptions(folder_ / "home", folder_ / "run", Socket(), folder_ / "stderr.txt");
    }

    // Waits until the program says no tool is at work (a press or key that
    // comes while one is, a stroke's end on a loaded machine, is dropped).
    void WaitUntilNoToolAtWork() const {
        TestSocketClient socket(Socket());
        if (socket.Connected()) {
            AskUntil(socket, "query ToolBusy", "false");
        }
    }

    // Presses a tool's key in the window until the program says the tool of
    // that position is current; the position then current.
    static std::string PickTool(TestSocketClient& socket, const std::string& window, const std::string& key,
                                const std::string& position) {
        for (int press = 0; press < 4 && socket.Send("query CurrentTool") != position; ++press) {
            AskUntil(socket, "query ToolBusy", "false");
            Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + key + " 2>/dev/null");
            AskUntil(socket, "query CurrentTool", position, std::chrono::seconds(3));
        }
        return socket.Send("query CurrentTool");
    }

    std::filesystem::path folder_;
};

}  // namespace tamborelle::test
