// Where a press and a key go while something lies over the canvas, as a
// person meets it, under an X server of its own: the real binary in a home of
// the test's own, driven by XTest's mouse and keys; what was painted is read
// from X screenshots, what is open from the program's test socket.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "support/x/AppBarHalosLayout.h"
#include "support/x/OwnHomeEndToEndTest.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle::popupinput_e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::AskUntil;
using test::AskUntilNot;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::Screen;
using test::Shell;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Click(int x, int y) {
    Shell("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
    test::PointerAway();
}

// Where a shown item of that name lies in the window (x y width height), if one does.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    int CentreX() const { return x + width / 2; }
    int CentreY() const { return y + height / 2; }
};
std::optional<Box> ShownBox(test::TestSocketClient& socket, const std::string& name) {
    for (int i = 0; i < 100; ++i) {
        std::istringstream answer(socket.Send("query rect " + name));
        Box b;
        if (answer >> b.x >> b.y >> b.width >> b.height && b.width > 0 && b.height > 0) {
            return b;
        }
        std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
}

// How many of the columns x0 + 10 .. x1 - 10 (every fourth) hold paint about row y.
int PaintedColumns(const Screen& s, int x0, int x1, int y) {
    int painted = 0;
    for (int x = x0 + 10; x < x1 - 10; x += 4) {
        painted += test::PaintedNear(s, x, y) ? 1 : 0;
    }
    return painted;
}

class PopupInputEndToEndTest : public test::OwnHomeEndToEndTest {
  protected:
    PopupInputEndToEndTest() : OwnHomeEndToEndTest("popupinput") {}

    // Starts the program and waits until its page takes strokes. A window of
    // any size (the page filling it or not) is waited for by the program's
    // word alone: page editing, no tool at work, the screen settled.
    void Start(bool anySize = false) {
        program_.emplace(TAMBORELLE_PROGRAM, Options());
        const std::optional<std::string> window = program_->Window();
        ASSERT_TRUE(window.has_value()) << ReadText(folder_ / "stderr.txt");
        window_ = *window;
        g_ = test::WindowGeometry(window_);
        if (!anySize) {
            int probes = 0;
            ASSERT_EQ(test::WaitForPage(g_, Png("start"), probes, &page_), "")
                << ReadText(folder_ / "stderr.txt");
            ASSERT_EQ(test::WaitUntilAllPaper(Png("ready"), page_), "");
        }
        const auto until = std::chrono::steady_clock::now() + 60s;
        do {
            socket_.emplace(Socket());
        } while (!socket_->Connected() && std::chrono::steady_clock::now() < until &&
                 (std::this_thread::sleep_for(200ms), true));
        ASSERT_TRUE(socket_->Connected());
        ASSERT_EQ(AskUntil(*socket_, "query ToolBusy", "false"), "false");
        if (anySize) {
            while (!Ask("query PagePosition").starts_with("4 ") && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(200ms);
            }
            ASSERT_TRUE(Ask("query PagePosition").starts_with("4 ")) << "no page in editing";
            // The window made as large as the screen (no window manager does it here).
            const Screen shown = test::CaptureScreen();
            ASSERT_GT(shown.width, 0);
            Shell("xdotool windowmove --sync " + window_ + " 0 0 windowsize --sync " + window_ + " " +
                  std::to_string(shown.width) + " " + std::to_string(shown.height) + " 2>/dev/null");
            g_ = test::WindowGeometry(window_);
            std::printf("window %d x %d at %d %d on a screen of %d x %d\n", g_.width, g_.height, g_.x, g_.y,
                        shown.width, shown.height);
            ASSERT_LE(g_.x + g_.width, shown.width) << "the window is wider than the screen";
            ASSERT_LE(g_.y + g_.height, shown.height) << "the window is taller than the screen";
            page_ = {g_.x, g_.y, g_.x + g_.width, g_.y + g_.height};
            test::PointerAway();
            test::SettledScreenshot(Png("ready"), page_);
        }
    }
    void SetUp() override {
        // A program that goes away mid-question fails the case, not the test program.
        std::signal(SIGPIPE, SIG_IGN);
        OwnHomeEndToEndTest::SetUp();
    }
    // Until no tool is at work, asked on the one connection the program serves.
    void WaitIdle() { AskUntil(*socket_, "query ToolBusy", "false"); }
    void Stop() {
        const std::optional<int> code = program_->SignalAndWait(SIGTERM);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0) << ReadText(folder_ / "stderr.txt");
    }
    void Key(const std::string& keys) const {
        Shell("xdotool windowfocus --sync " + window_ + " key --clearmodifiers " + keys + " 2>/dev/null");
    }
    std::string Ask(const std::string& line) { return socket_->Send(line); }
    std::string AskFor(const std::string& line, const std::string& want) {
        return AskUntil(*socket_, line, want, 20s);
    }
    // A row of the page's lower part, clear of the bars, the dial's dock and
    // the popups opened here (the menus open above it, the dialogs in the middle).
    int Row(int k) const { return page_.top + page_.Height() * (14 - k) / 16; }
    int Left() const { return page_.left + page_.Width() / 5; }
    int Right() const { return page_.left + page_.Width() * 3 / 5; }
    // After a drag along row k that must not have painted: a drag along row
    // k + 1 paints once nothing lies over the page, and when that stroke shows
    // row k is still paper (the program takes its input in order).
    std::string LaterStrokeShowsAndRowIsPaper(int k, const std::string& name) {
        WaitIdle();
        test::MouseDrag(Left(), Right(), Row(k + 1));
        const int columns = (Right() - Left() - 20) / 4;
        return PollScreen(Png(name), [&](const Screen& s) {
            if (PaintedColumns(s, Left(), Right(), Row(k + 1)) < columns * 3 / 4) {
                return std::string("the later stroke does not show");
            }
            const int under = PaintedColumns(s, Left(), Right(), Row(k));
            return under == 0
                       ? std::string()
                       : std::to_string(under) + " columns were painted by the press meant for the popup";
        });
    }
    // The editing bar's column along the window's left edge: drawn while the chrome shows.
    bool ChromeShown(const Screen& s) const {
        int dark = 0;
        for (int y = g_.y + g_.height / 3; y < g_.y + g_.height * 2 / 3; y += 8) {
            const auto c = s.At(g_.x + 4, y);
            dark += c[0] < 45 && c[1] < 45 && c[2] < 45 ? 1 : 0;
        }
        return dark * 8 > g_.height / 3 * 3 / 4;
    }
    std::string ChromeStillShown(const std::string& name) {
        return ChromeShown(test::Screenshot(Png(name))) ? std::string()
                                                        : std::string("the chrome was hidden");
    }

    std::optional<Program> program_;
    std::optional<test::TestSocketClient> socket_;
    std::string window_;
    test::Geometry g_;
    PageRect page_;
};

// A press on the page while the main menu or a page's popup is open closes
// it and paints nothing; the stroke preview's toggle follows the preview a
// stroke closed; while the modal delete dialog is open a drag on the page
// does nothing at all and the dialog stays until it is answered.
TEST_F(PopupInputEndToEndTest, APressOutsideAPopupClosesItUnpaintedAndADialogBlocksThePage) {
    ASSERT_NO_FATAL_FAILURE(Start());
    struct Case {
        const char* name;
        const char* open;   // the socket line or key that opens it
        const char* query;  // the socket line that answers whether it is open
    };
    const Case cases[] = {{"main menu", "key Menu", "query open MainMenu"},
                          {"layer information", "show InfoLayerPopup", "query open InfoLayerPopupHost"},
                          {"layers editor", "key F7", "query open LayersEditorPopupHost"}};
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string open = c.open;
        if (open.starts_with("key ")) {
            Key(open.substr(4));
        } else {
            ASSERT_EQ(Ask(open), "ok");
        }
        ASSERT_EQ(AskFor(c.query, "true"), "true");
        test::MouseDrag(Left(), Right(), Row(k));
        EXPECT_EQ(AskFor(c.query, "false"), "false") << "the press outside left it open";
        EXPECT_EQ(LaterStrokeShowsAndRowIsPaper(k, std::string("outside-") + std::to_string(k)), "");
        k += 2;
    }

    // The stroke preview from its toggle beside the app bar: the toggle is lit
    // while the preview shows; a stroke on the page closes the docked preview
    // and the toggle goes dark with it.
    const test::AppBarHalosLayout halos(g_);
    const int toggleX = test::AppBarHalosLayout::Round(g_.x + test::AppBarHalosLayout::kColumn +
                                                       7.0 * test::AppBarHalosLayout::kPitch +
                                                       test::AppBarHalosLayout::kCell / 2.0);
    WaitIdle();
    Click(toggleX, halos.y);
    ASSERT_EQ(PollScreen(Png("preview-toggle-on"),
                         [&](const Screen& s) {
                             return test::IconShown(s, toggleX, halos.y, "stroke preview", true);
                         }),
              "");
    WaitIdle();
    test::MouseDrag(Left(), Right(), Row(k));
    EXPECT_EQ(PollScreen(Png("preview-toggle-off"),
                         [&](const Screen& s) {
                             return PaintedColumns(s, Left(), Right(), Row(k)) == 0
                                        ? std::string("the stroke does not show")
                                        : test::IconShown(s, toggleX, halos.y, "stroke preview", false);
                         }),
              "");
    k += 2;

    // The modal dialog: the drag beneath it neither paints nor closes it; Escape answers it.
    ASSERT_EQ(Ask("viewer RequestDeleteCurrentJournal"), "ok");
    ASSERT_NE(AskUntil(*socket_, "query dialog", "none", 20s).find("Delete"), std::string::npos);
    WaitIdle();
    test::MouseDrag(Left(), Right(), Row(k));
    Click(Left(), Row(k + 1));
    EXPECT_NE(Ask("query dialog"), "none") << "a press beneath the dialog closed it";
    Key("Escape");
    ASSERT_EQ(AskFor("query dialog", "none"), "none");
    EXPECT_EQ(LaterStrokeShowsAndRowIsPaper(k, "beneath-dialog"), "");
    Stop();
}

// Escape closes what lies on top, one thing at a time (a list over the
// layers editor, the editor, the main menu, the dial's menu, its ring), and only with
// nothing open does it hide the chrome; after it the dial's keys reach the
// dial without a press on the page first.
TEST_F(PopupInputEndToEndTest, EscapeClosesTheTopmostThingFirstAndTheDialKeysStillReachTheDial) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Key("Menu");
    ASSERT_EQ(AskFor("query open MainMenu", "true"), "true");
    Key("Escape");
    EXPECT_EQ(AskFor("query open MainMenu", "false"), "false") << "Escape left the menu open";
    EXPECT_EQ(ChromeStillShown("escape-menu"), "");

    // The layers editor with the layer information over it: the later one goes first.
    Key("F7");
    ASSERT_EQ(AskFor("query open LayersEditorPopupHost", "true"), "true");
    ASSERT_EQ(Ask("show InfoLayerPopup"), "ok");
    ASSERT_EQ(AskFor("query open InfoLayerPopupHost", "true"), "true");
    Key("Escape");
    EXPECT_EQ(AskFor("query open InfoLayerPopupHost", "false"), "false");
    EXPECT_EQ(Ask("query open LayersEditorPopupHost"), "true") << "Escape closed more than the topmost";
    Key("Escape");
    EXPECT_EQ(AskFor("query open LayersEditorPopupHost", "false"), "false");
    EXPECT_EQ(ChromeStillShown("escape-editor"), "");

    // The dial's button key, held: its menu shows; Escape closes it and leaves the chrome.
    Shell("xdotool windowfocus --sync " + window_ + " keydown slash 2>/dev/null");
    const std::optional<Box> ring = ShownBox(*socket_, "dialMenuRing");
    Shell("xdotool keyup slash 2>/dev/null");
    ASSERT_TRUE(ring.has_value()) << "the held dial key did not reach the dial";
    // Every item's name fits its tile.
    EXPECT_EQ(Ask("query overflow"), "none");
    for (int i = 0; i < 6; ++i) {
        const std::string text = "dialMenuText" + std::to_string(i);
        if (const std::optional<Box> tile = ShownBox(*socket_, "dialMenuItem" + std::to_string(i))) {
            const std::optional<Box> label = ShownBox(*socket_, text);
            ASSERT_TRUE(label.has_value()) << text;
            EXPECT_GE(label->x, tile->x) << text;
            EXPECT_LE(label->x + label->width, tile->x + tile->width) << text;
        }
    }
    test::KeepScreenshot(Png("dial-menu"), test::CaptureScreen());
    Key("Escape");
    EXPECT_EQ(AskFor("query rect dialMenuRing", "none"), "none") << "Escape left the dial's menu";
    EXPECT_EQ(ChromeStillShown("escape-dial-menu"), "");

    // A turn of the dial (its key) shows the current item's ring; Escape takes the ring away first.
    Key("period");
    ASSERT_NE(AskUntilNot(*socket_, "query DialNavigatorIcon 0", "none", 20s), "none") << "no ring shows";
    Key("Escape");
    EXPECT_EQ(AskFor("query DialNavigatorIcon 0", "none"), "none") << "Escape left the ring up";
    EXPECT_EQ(ChromeStillShown("escape-ring"), "");

    // With nothing open Escape does what the key map says: the chrome goes.
    Key("Escape");
    EXPECT_EQ(PollScreen(Png("escape-chrome"),
                         [&](const Screen& s) { return ChromeShown(s) ? "the chrome still shows" : ""; }),
              "");
    Stop();
}

// What belongs to page editing closes when the user leaves it for the
// journals; the settings popups of two tools never stand one over the other;
// the layer menu closes after its command and shows the commands' states anew.
TEST_F(PopupInputEndToEndTest, APopupOfPageEditingClosesWithItAndOneSettingsPopupShowsAtATime) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // The layer menu of the narrow layers editor: a command closes it; with
    // one layer left its delete entry is disabled when it opens again.
    Key("F7");
    ASSERT_EQ(AskFor("query open LayersEditorPopupHost", "true"), "true");
    const auto chooseFromLayerMenu = [&](const std::string& entry) {
        const std::optional<Box> button = ShownBox(*socket_, "CompactLayerMenuButton");
        ASSERT_TRUE(button.has_value());
        Click(g_.x + button->CentreX(), g_.y + button->CentreY());
        ASSERT_EQ(AskFor("query open CompactLayerMenu", "true"), "true");
        const std::optional<Box> item = ShownBox(*socket_, entry);
        ASSERT_TRUE(item.has_value()) << entry;
        Click(g_.x + item->CentreX(), g_.y + item->CentreY());
        EXPECT_EQ(AskFor("query open CompactLayerMenu", "false"), "false") << entry << " left the menu open";
    };
    ASSERT_NO_FATAL_FAILURE(chooseFromLayerMenu("CompactAddMenuItem"));
    EXPECT_EQ(AskFor("query LayerCount", "2"), "2");
    ASSERT_NO_FATAL_FAILURE(chooseFromLayerMenu("CompactDeleteMenuItem"));
    EXPECT_EQ(AskFor("query LayerCount", "1"), "1");
    const std::optional<Box> button = ShownBox(*socket_, "CompactLayerMenuButton");
    ASSERT_TRUE(button.has_value());
    Click(g_.x + button->CentreX(), g_.y + button->CentreY());
    ASSERT_EQ(AskFor("query open CompactLayerMenu", "true"), "true");
    EXPECT_EQ(AskFor("query enabled CompactDeleteMenuItem", "false"), "false")
        << "the last layer can be deleted";
    EXPECT_EQ(AskFor("query enabled CompactMergeVisibleMenuItem", "false"), "false");
    Key("Escape");
    ASSERT_EQ(AskFor("query open CompactLayerMenu", "false"), "false");

    // The leash's settings take the smoothing's place.
    ASSERT_EQ(Ask("show SmoothingSettingsPopup"), "ok");
    ASSERT_EQ(AskFor("query open SmoothingSettingsPopupHost", "true"), "true");
    ASSERT_EQ(Ask("show LeashSettingsPopup"), "ok");
    ASSERT_EQ(AskFor("query open LeashSettingsPopupHost", "true"), "true");
    EXPECT_EQ(AskFor("query open SmoothingSettingsPopupHost", "false"), "false")
        << "two settings popups at once";

    // Into the journals view: the editor, the settings and the selection controls close.
    ASSERT_EQ(Ask("show SelectionControlsPopup"), "ok");
    ASSERT_EQ(AskFor("query open SelectionControlsPopupHost", "true"), "true");
    const std::optional<Box> leash = ShownBox(*socket_, "LeashSettingsPopup");
    ASSERT_TRUE(leash.has_value());
    const Screen editing = test::Screenshot(Png("editing"));
    ASSERT_EQ(Ask("gopher ShowJournalsView"), "ok");
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!Ask("query PagePosition").starts_with("0 ") && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(Ask("query PagePosition").starts_with("0 ")) << "not in the journals view";
    for (const char* host :
         {"LayersEditorPopupHost", "LeashSettingsPopupHost", "SelectionControlsPopupHost"}) {
        EXPECT_EQ(AskFor(std::string("query open ") + host, "false"), "false")
            << host << " outlived page editing";
    }
    // The screen follows: where the leash's settings were, something else shows.
    const int lx = g_.x + leash->CentreX();
    const int ly = g_.y + leash->y + leash->height / 4;
    EXPECT_EQ(PollScreen(Png("journals-view"),
                         [&](const Screen& s) {
                             return test::Near(s.At(lx, ly), editing.At(lx, ly), 8)
                                        ? "the settings still show"
                                        : "";
                         }),
              "");
    Stop();
}

// Every popup, menu, flyout and dialog the program has, opened one after
// another in one start at the window size of the X server the case runs
// under (800 x 600 and 1920 x 1080): each lies inside the window and shows
// its texts whole (the scene, "query overflow"), and its box is drawn over the
// canvas on a screenshot of its own ("popup-<name>").
TEST_F(PopupInputEndToEndTest, EveryPopupLiesInsideTheWindowWithItsTextsWhole) {
    ASSERT_NO_FATAL_FAILURE(Start(true));
    const Screen before = test::Screenshot(Png("nothing-open"));
    // The pages of the main page's hosts, opened as the program's callers do.
    const char* const pages[] = {"TutorialGrid",
                                 "ColorEditorPopup",
                                 "PageSelectionAppBar",
                                 "BaseBrushEditorPopup",
                                 "InfoPagePopup",
                                 "InfoDevicePopup",
                                 "PaperTextureEditorPopup",
                                 "SymmetrySettingsPopup",
                                 "StencilSettingsPopup",
                                 "FrisketSettingsPopup",
                                 "SmoothingSettingsPopup",
                                 "LeashSettingsPopup",
                                 "GridSettingsPopup",
                                 "InfoJournalPopup",
                                 "AddJournalPopup",
                                 "SelectCoverPopup",
                                 "LayersEditorPopup",
                                 "TransformSettingsPopup",
                                 "InfoLayerPopup",
                                 "MagicWandToolPopup",
                                 "BucketToolPopup",
                                 "MagicEraserPopup",
                                 "AppSettingsPopup",
                                 "AboutPopup",
                                 "KeyboardShortcutsPopup",
                                 "SelectionControlsPopup",
                                 "ColorSwatchPaletteView"};
    // What is wrong with a shown box (window coordinates): across, outside the
    // window, or not drawn (a page taller than the window scrolls in its popup,
    // which "query overflow" finds inside the window).
    const auto boxProblems = [&](Box b, const Screen& s) {
        if (b.x < 0 || b.x + b.width > g_.width || b.y < 0) {
            return "the box " + std::to_string(b.x) + " " + std::to_string(b.y) + " " +
                   std::to_string(b.width) + " x " + std::to_string(b.height) + " passes the window's edge";
        }
        b.height = std::min(b.height, g_.height - b.y);
        int changed = 0;
        int samples = 0;
        for (int y = g_.y + b.y; y < g_.y + b.y + b.height; y += 3) {
            for (int x = g_.x + b.x; x < g_.x + b.x + b.width; x += 3) {
                ++samples;
                changed += test::Near(s.At(x, y), before.At(x, y), 8) ? 0 : 1;
            }
        }
        // A page may draw only the top of its box (a collapsed section below): a
        // tenth of the box, or 300 samples of it.
        return changed >= std::min(samples / 10, 300) ? std::string() : std::string("the box is not drawn");
    };
    // drawn: the item's box differs from the canvas there (not for a white
    // menu entry over the white page).
    // Until the screen over a closed popup's box is the canvas again (the next
    // popup's screenshot then shows that popup, not this one's leftovers).
    std::optional<Box> last;
    const auto cleared = [&](const std::string& name) {
        if (!last) {
            return;
        }
        const Box b = *last;
        EXPECT_EQ(PollScreen(
                      Png("closed-" + name),
                      [&](const Screen& s) {
                          int changed = 0;
                          int samples = 0;
                          for (int y = g_.y + b.y; y < g_.y + std::min(b.y + b.height, g_.height); y += 3) {
                              for (int x = g_.x + b.x; x < g_.x + std::min(b.x + b.width, g_.width); x += 3) {
                                  ++samples;
                                  changed += test::Near(s.At(x, y), before.At(x, y), 8) ? 0 : 1;
                              }
                          }
                          return changed * 50 <= samples ? std::string()
                                                         : std::string("the closed popup still shows");
                      },
                      20s),
                  "")
            << name;
    };
    const auto check = [&](const std::string& name, const std::string& item, bool drawn = true) {
        SCOPED_TRACE(name);
        EXPECT_EQ(AskFor("query overflow", "none"), "none");
        const std::optional<Box> box = ShownBox(*socket_, item);
        ASSERT_TRUE(box.has_value()) << "nothing named " << item << " shows";
        last = box;
        EXPECT_EQ(PollScreen(
                      Png("popup-" + name),
                      [&](const Screen& s) {
                          const std::string wrong = boxProblems(*box, s);
                          return drawn || wrong.find("not drawn") == std::string::npos ? wrong
                                                                                       : std::string();
                      },
                      20s),
                  "");
    };
    for (const std::string page : pages) {
        const std::string host = "query open " + page + "Host";
        ASSERT_EQ(Ask("show " + page), "ok");
        ASSERT_EQ(AskFor(host, "true"), "true") << page;
        check(page, page);
        ASSERT_EQ(Ask("hide " + page), "ok");
        ASSERT_EQ(AskFor(host, "false"), "false") << page;
        ASSERT_EQ(AskFor("query rect " + page, "none"), "none") << page;
        cleared(page);
    }

    // The main menu, from its key.
    Key("Menu");
    ASSERT_EQ(AskFor("query open MainMenu", "true"), "true");
    check("MainMenu", "SettingsMenuItem", false);
    Key("Escape");
    ASSERT_EQ(AskFor("query open MainMenu", "false"), "false");
    cleared("MainMenu");

    // The layers editor, narrow with its layer menu and a row's options, then
    // wide with its layer menu and the blend modes' list.
    Key("F7");
    ASSERT_EQ(AskFor("query open LayersEditorPopupHost", "true"), "true");
    const auto clickItem = [&](const std::string& name) {
        const std::optional<Box> b = ShownBox(*socket_, name);
        ASSERT_TRUE(b.has_value()) << name;
        Click(g_.x + b->CentreX(), g_.y + b->CentreY());
    };
    const auto flyout = [&](const std::string& button, const std::string& name, const std::string& item) {
        ASSERT_NO_FATAL_FAILURE(clickItem(button));
        ASSERT_EQ(AskFor("query open " + name, "true"), "true");
        check(name, item);
        Key("Escape");
        ASSERT_EQ(AskFor("query open " + name, "false"), "false");
    };
    ASSERT_NO_FATAL_FAILURE(flyout("CompactLayerMenuButton", "CompactLayerMenu", "CompactAddMenuItem"));
    ASSERT_NO_FATAL_FAILURE(flyout("OptionsButton", "LayerOptionsFlyout", "FlyoutOpacitySlider"));
    ASSERT_NO_FATAL_FAILURE(clickItem("ExpandButton"));
    ASSERT_TRUE(ShownBox(*socket_, "MergeMenuButton").has_value()) << "the editor did not widen";
    check("LayersEditorWide", "LayersEditorPopup");
    ASSERT_NO_FATAL_FAILURE(flyout("ExpandedLayerMenuButton", "ExpandedLayerMenu", "ExpandedAddMenuItem"));
    ASSERT_NO_FATAL_FAILURE(clickItem("BlendModeComboBox"));
    ASSERT_EQ(AskUntil(*socket_, "query combo BlendModeComboBox", "0 open", 20s), "0 open");
    EXPECT_EQ(AskFor("query overflow", "none"), "none");
    test::KeepScreenshot(Png("popup-BlendModes"), test::CaptureScreen());
    Key("Escape");
    ASSERT_EQ(AskUntil(*socket_, "query combo BlendModeComboBox", "0 closed", 20s), "0 closed");
    ASSERT_NO_FATAL_FAILURE(clickItem("CollapseButton"));
    Key("Escape");
    ASSERT_EQ(AskFor("query open LayersEditorPopupHost", "false"), "false");

    // The dial's menu, held open by its key.
    Shell("xdotool windowfocus --sync " + window_ + " keydown slash 2>/dev/null");
    const std::optional<Box> ring = ShownBox(*socket_, "dialMenuRing");
    Shell("xdotool keyup slash 2>/dev/null");
    ASSERT_TRUE(ring.has_value());
    check("DialMenu", "dialMenuRing");
    Key("Escape");
    ASSERT_EQ(AskFor("query rect dialMenuRing", "none"), "none");
    // The ring the held key brought up goes with the next Escape.
    if (Ask("query DialNavigatorIcon 0") != "none") {
        Key("Escape");
        ASSERT_EQ(AskFor("query DialNavigatorIcon 0", "none"), "none");
    }
    cleared("DialMenu");

    // The delete dialog.
    ASSERT_EQ(Ask("viewer RequestDeleteCurrentJournal"), "ok");
    ASSERT_NE(AskUntilNot(*socket_, "query dialog", "none", 20s), "none");
    check("DeleteDialog", "deleteDialogDelete");
    Key("Escape");
    ASSERT_EQ(AskFor("query dialog", "none"), "none");
    Stop();
}

}  // namespace
}  // namespace tamborelle::popupinput_e2e
