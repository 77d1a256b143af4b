// The paper texture editor as a person reaches it, under an X server of its
// own: the main menu's canvas paper entry makes canvas paper 1 the paper
// painted with and opens its editor, titled for that slot, over the package's
// papers (a damaged paper file of the user's never reaches the list); the
// scale typed up to 400 % is the slot's from then on, strokes still paint,
// and the page keeps the paper through a close and the next start.
#include <unistd.h>

#include <algorithm>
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

#include "e2e/PaperEditorSession.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle {
namespace {
namespace paper_editor_e2e {

using namespace paper_editor_session;
using PaperEditorEndToEndTest = PaperEditorSession;

// A new user with a damaged paper file among their papers opens canvas
// paper 1 from the menu: the editor lists the forty papers of the package
// (the damaged file is reported and left out). The scale typed up to 400 %
// shows again when the editor opens next, a stroke paints with the paper,
// and after a close and a new start the page's canvas paper still has it.
TEST_F(PaperEditorEndToEndTest, TheCanvasPapersScaleRaisedInTheEditorIsThePagesAndKept) {
    fs::create_directories(Data() / "PaperTextures");
    std::ofstream(Data() / "PaperTextures" / "0badf00d_0000_4000_8000_000000000000", std::ios::binary)
        << std::string(4096, 'x');
    {
        Program program(TAMBORELLE_PROGRAM, Options());
        test::TestSocketClient* socket = nullptr;
        const std::optional<Started> started = Start(program, socket, "paper-start");
        ASSERT_TRUE(started.has_value() && socket != nullptr);
        const Geometry g = started->geometry;

        OpenCanvasPaperOne(*socket, started->window, g);
        EXPECT_TRUE(WaitForLog(program, "paper editor: slot 1, 40 papers")) << ReadText(Log());
        EXPECT_NE(ReadText(Log()).find("0badf00d_0000_4000_8000_000000000000 failed"), std::string::npos)
            << "the damaged file was not reported";
        test::SettledScreenshot(Png("paper-editor"), started->page);
        EXPECT_EQ(socket->Send("query text ScaleNumberBox"), "100.00");
        TypeInto(*socket, started->window, g, "ScaleNumberBox", "400");
        test::SettledScreenshot(Png("paper-scaled"), started->page);
        Key(started->window, "Escape");
        ASSERT_EQ(test::AskUntil(*socket, "query open PaperTextureEditorPopupHost", "false"), "false");

        EXPECT_EQ(
            Stroke(*socket, g, started->page, started->page.top + started->page.Height() / 4, "paper-stroke"),
            "");
        OpenCanvasPaperOne(*socket, started->window, g);
        EXPECT_EQ(socket->Send("query text ScaleNumberBox"), "400.00");
        Key(started->window, "Escape");
        const std::optional<int> code = program.SignalAndWait(SIGTERM);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0);
    }
    Program program(TAMBORELLE_PROGRAM, Options());
    test::TestSocketClient* socket = nullptr;
    const std::optional<Started> started = Start(program, socket, "paper-restart");
    ASSERT_TRUE(started.has_value() && socket != nullptr);
    OpenCanvasPaperOne(*socket, started->window, started->geometry);
    EXPECT_EQ(test::AskUntil(*socket, "query text ScaleNumberBox", "400.00"), "400.00");
    test::SettledScreenshot(Png("paper-kept"), started->page);
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace paper_editor_e2e
}  // namespace
}  // namespace tamborelle
