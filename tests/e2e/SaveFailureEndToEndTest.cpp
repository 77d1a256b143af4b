// A close whose save fails, under an X server of its own: the real binary in
// a home of the test's own, painted with the mouse, its writes failing as on a
// full disk (the test socket's "storage full"); the close keeps the window and
// asks, Escape keeps it open, "Try Again" with room again saves and quits,
// and "Close Without Saving" quits with exit code 1 and keeps the last save.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "support/x/OwnHomeEndToEndTest.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/SocketQueries.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle::save_failure_e2e {
namespace {

namespace fs = std::filesystem;
using test::PageRect;
using test::Program;
using test::Screen;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class SaveFailureEndToEndTest : public test::OwnHomeEndToEndTest {
  protected:
    SaveFailureEndToEndTest() : OwnHomeEndToEndTest("save-failure") {}
    fs::path Log() const { return folder_ / "stderr.txt"; }

    // The program's window and page once the page shows, blank paper everywhere.
    struct Shown {
        std::string window;
        test::Geometry geometry;
        PageRect page;
    };
    std::optional<Shown> StartAndWait(Program& program, const std::string& name) {
        const std::optional<std::string> window = program.Window();
        EXPECT_TRUE(window.has_value()) << ReadFile(Log());
        if (!window) {
            return std::nullopt;
        }
        Shown shown{*window, test::WindowGeometry(*window), {}};
        int probes = 0;
        const std::string problems = test::WaitForPage(shown.geometry, Png(name), probes, &shown.page);
        EXPECT_EQ(problems, "") << ReadFile(Log());
        if (!problems.empty()) {
            return std::nullopt;
        }
        return shown;
    }
};

// A stroke across the middle half of the page at a fraction of its height.
int Row(const PageRect& page, double fraction) {
    return page.top + static_cast<int>(page.Height() * fraction);
}
void Stroke(const PageRect& page, double fraction) {
    test::MouseDrag(page.left + page.Width() / 4, page.right - page.Width() / 4, Row(page, fraction));
}
// The points along that stroke that show no paint ("" when it is whole).
std::string Unpainted(const Screen& s, const PageRect& page, double fraction) {
    std::string missing;
    for (int x = page.left + page.Width() / 4 + 20; x <= page.right - page.Width() / 4 - 20; x += 40) {
        if (!test::PaintedNear(s, x, Row(page, fraction))) {
            missing += std::to_string(x) + "," + std::to_string(Row(page, fraction)) + " unpainted; ";
        }
    }
    return missing;
}

void Click(const test::Geometry& r) {
    test::Shell("xdotool mousemove " + std::to_string(r.x + r.width / 2) + " " +
                std::to_string(r.y + r.height / 2) + " click 1");
}

TEST_F(SaveFailureEndToEndTest, ACloseWhoseSaveFailsKeepsTheWindowAndAsks) {
    const std::string asked =
        "|Not everything could be saved, so Tamborelle stays open.\\n\\n\"Journal 1\" could not be saved: "
        "page 1 "
        "could not be written, so nothing of this save was kept (the journal is as it was last saved): "
        "storage "
        "is Full\\nThe brush presets could not be saved.\\nThe colour swatches could not be saved.\\nThe "
        "preferences could not be saved: storage is Full\\nThe window's size and place could not be saved: "
        "storage is Full\\n\\nMake room or check the storage, then try again. Closing without saving loses "
        "what was not saved.";
    {
        Program program(TAMBORELLE_PROGRAM, Options());
        const std::optional<Shown> shown = StartAndWait(program, "start");
        ASSERT_TRUE(shown.has_value());
        const PageRect& page = shown->page;
        ASSERT_EQ(test::WaitUntilAllPaper(Png("ready"), page), "");
        test::TestSocketClient socket(Socket());
        ASSERT_TRUE(socket.Connected());
        ASSERT_EQ(socket.Send("storage full"), "ok");
        Stroke(page, 0.3);
        ASSERT_EQ(test::PollScreen(Png("stroke"), [&](const Screen& s) { return Unpainted(s, page, 0.3); }),
                  "");

        // The close cannot save: the window stays and says why.
        ASSERT_TRUE(test::SendCloseRequest(shown->window));
        EXPECT_EQ(test::AskUntilNot(socket, "query dialog", "none"), asked) << ReadFile(Log());
        (void)test::Screenshot(Png("asked"));
        ASSERT_TRUE(program.Running()) << ReadFile(Log());
        // Escape: the close is called off and the stroke is still there.
        test::Shell("xdotool windowfocus --sync " + shown->window +
                    " key --clearmodifiers Escape 2>/dev/null");
        EXPECT_EQ(test::AskUntil(socket, "query dialog", "none"), "none");
        EXPECT_EQ(test::PollScreen(Png("kept"), [&](const Screen& s) { return Unpainted(s, page, 0.3); }),
                  "");
        ASSERT_TRUE(program.Running()) << ReadFile(Log());

        // Asked again; with room again "Try Again" saves, and the program ends.
        ASSERT_TRUE(test::SendCloseRequest(shown->window));
        EXPECT_EQ(test::AskUntilNot(socket, "query dialog", "none"), asked) << ReadFile(Log());
        ASSERT_EQ(socket.Send("storage release"), "ok");
        const std::optional<test::Geometry> again =
            test::ShownItemRect(socket, shown->geometry, "messageDialogFirst");
        ASSERT_TRUE(again.has_value());
        Click(*again);
        EXPECT_EQ(program.WaitForExit(), std::optional<int>(0)) << ReadFile(Log());
    }
    {
        // The stroke was saved; a second one is not, and the close is not asked to.
        Program program(TAMBORELLE_PROGRAM, Options());
        const std::optional<Shown> shown = StartAndWait(program, "restart");
        ASSERT_TRUE(shown.has_value());
        const PageRect& page = shown->page;
        ASSERT_EQ(test::PollScreen(Png("saved"), [&](const Screen& s) { return Unpainted(s, page, 0.3); }),
                  "")
            << "the stroke the second try saved is gone";
        test::TestSocketClient socket(Socket());
        ASSERT_EQ(socket.Send("storage full"), "ok");
        Stroke(page, 0.6);
        ASSERT_EQ(
            test::PollScreen(Png("second-stroke"), [&](const Screen& s) { return Unpainted(s, page, 0.6); }),
            "");
        ASSERT_TRUE(test::SendCloseRequest(shown->window));
        ASSERT_NE(test::AskUntilNot(socket, "query dialog", "none"), "none") << ReadFile(Log());
        const std::optional<test::Geometry> without =
            test::ShownItemRect(socket, shown->geometry, "messageDialogSecond");
        ASSERT_TRUE(without.has_value());
        Click(*without);
        EXPECT_EQ(program.WaitForExit(), std::optional<int>(1)) << ReadFile(Log());
        EXPECT_NE(ReadFile(Log()).find("tamborelle: closed without saving\n"), std::string::npos)
            << ReadFile(Log());
    }
}

}  // namespace
}  // namespace tamborelle::save_failure_e2e
