// Files given to the running program by later starts that it cannot take as
// pictures, under an X server of its own: a 3 GB picture (sparse), a folder,
// a FIFO, a link to /dev/zero and a file whose name is not UTF-8, each named
// like a picture. Every later start is answered and ends at once; the running
// program tells each file by name and why, reads nothing of them, and its
// page stays as it was. The session
// has no runtime folder: the starts meet in a private folder of the user's
// own in the temporary folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/x/OwnHomeEndToEndTest.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle::picture_intake_e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Program;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class PictureIntakeEndToEndTest : public test::OwnHomeEndToEndTest {
  protected:
    PictureIntakeEndToEndTest() : OwnHomeEndToEndTest("picture-intake") {}
    fs::path Log() const { return folder_ / "stderr.txt"; }
    fs::path Tmp() const { return folder_ / "tmp"; }
    test::ProgramOptions WithoutRuntimeFolder() const {
        test::ProgramOptions options = Options();
        std::erase_if(options.set, [](const auto& entry) { return entry.first == "XDG_RUNTIME_DIR"; });
        options.unset.push_back("XDG_RUNTIME_DIR");
        options.set.emplace_back("TMPDIR", Tmp().string());
        return options;
    }
    // Waits until the running program's log holds text (or it ended, or the limit passed).
    bool WaitForLog(Program& program, const std::string& text) const {
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (ReadFile(Log()).find(text) == std::string::npos && program.Running() &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(200ms);
        }
        return ReadFile(Log()).find(text) != std::string::npos;
    }
};

TEST_F(PictureIntakeEndToEndTest, PicturesThatCannotBeTakenAreToldAndNothingOfThemIsRead) {
    const fs::path files = folder_ / "files";
    fs::create_directories(files);
    std::ofstream(files / "big.png").close();
    fs::resize_file(files / "big.png", std::uintmax_t{3} << 30);
    fs::create_directories(files / "folder.png");
    ASSERT_EQ(::mkfifo((files / "pipe.png").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", files / "zero.png");
    std::ofstream(files / "bad\xff.png") << "a name that is not UTF-8";
    const struct {
        const char* name;
        const char* told;
    } cases[] = {
        {"big.png", "big.png is too large to import (at most 1 GB a file)"},
        {"folder.png", "folder.png is a folder, not a file"},
        {"pipe.png", "pipe.png is not a file (a device, a pipe or a socket)"},
        // The link is followed to what it names.
        {"zero.png", "Warning: zero is not a file (a device, a pipe or a socket)"},
        // What the program is given names no file: its byte became U+FFFD.
        {"bad\xff.png", "bad\xef\xbf\xbd.png could not be opened: its name is not valid UTF-8"},
    };

    fs::create_directories(Tmp());
    Program program(TAMBORELLE_PROGRAM, WithoutRuntimeFolder());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << ReadFile(Log());
    const test::Geometry g = test::WindowGeometry(*window);
    int probes = 0;
    test::PageRect page;
    ASSERT_EQ(test::WaitForPage(g, Png("start"), probes, &page), "") << ReadFile(Log());
    ASSERT_EQ(test::WaitUntilAllPaper(Png("ready"), page), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ProgramOptions later = WithoutRuntimeFolder();
        later.stderrFile = folder_ / (std::string(c.name) + "-stderr.txt");
        later.arguments = {(files / c.name).string()};
        Program again(TAMBORELLE_PROGRAM, later);
        EXPECT_EQ(again.WaitForExit(), std::optional<int>(0)) << ReadFile(later.stderrFile);
        EXPECT_NE(ReadFile(later.stderrFile).find("it took the request"), std::string::npos)
            << ReadFile(later.stderrFile);
        EXPECT_TRUE(WaitForLog(program, c.told)) << ReadFile(Log());
    }
    test::TestSocketClient socket(Socket());
    EXPECT_EQ(socket.Send("query LayerCount"), "1");
    // The user's runtime folder in the temporary folder, closed to others, with the socket.
    std::vector<fs::path> made;
    for (const auto& entry : fs::directory_iterator(Tmp())) {
        if (entry.path().filename().string().starts_with("runtime-")) {
            made.push_back(entry.path());
        }
    }
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(fs::status(made[0]).permissions(), fs::perms::owner_all);
    bool socketThere = false;
    for (const auto& entry : fs::directory_iterator(made[0])) {
        socketThere = socketThere || fs::is_socket(entry.status());
    }
    EXPECT_TRUE(socketThere);
    EXPECT_EQ(test::WaitUntilAllPaper(Png("after"), page), "");
    EXPECT_EQ(program.SignalAndWait(SIGTERM), std::optional<int>(0)) << ReadFile(Log());
}

}  // namespace
}  // namespace tamborelle::picture_intake_e2e
