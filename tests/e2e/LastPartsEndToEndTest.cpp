// A new user's very first start, under an X server of its own: the journal
// the package ships opens; while a stroke is painted the mask's tint on the
// canvas turns fainter and comes back after it; a right click on the stroke
// preview's leash icon opens the leash settings; the layer information icon
// is drawn otherwise while the mouse holds it down, and a click opens its
// popup.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "support/x/EditingBarLayout.h"
#include "support/x/OwnHomeEndToEndTest.h"
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle::last_parts_e2e {
namespace {

namespace fs = std::filesystem;
using test::EditingBarLayout;
using test::PageRect;
using test::PollScreen;
using test::Program;
using test::Screen;
using test::Shell;

void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

void Click(int x, int y, int button = 1) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " +
          std::to_string(button) + " 2>/dev/null");
    test::PointerAway();
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// How far the pixel's red stands above its green: the mask's tint, 0 on paper.
int Redness(const Screen& s, int x, int y) {
    const auto c = s.At(x, y);
    return c[0] - c[1];
}

// Pixels of the square of half side r around (x, y) that differ by more than 40
// in a channel between the two screens.
int ChangedAround(const Screen& a, const Screen& b, int x, int y, int r) {
    int changed = 0;
    for (int yy = y - r; yy <= y + r; ++yy) {
        for (int xx = x - r; xx <= x + r; ++xx) {
            const auto p = a.At(xx, yy);
            const auto q = b.At(xx, yy);
            for (std::size_t k = 0; k < 3; ++k) {
                if (std::abs(p[k] - q[k]) > 40) {
                    ++changed;
                    break;
                }
            }
        }
    }
    return changed;
}

bool Dark(const std::array<int, 3>& c) {
    return c[0] < 90 && c[1] < 90 && c[2] < 90;
}
// The stroke preview's light grey ground.
bool PreviewGrey(const std::array<int, 3>& c) {
    return test::Near(c, {224, 224, 224}, 4);
}

class LastPartsEndToEndTest : public test::OwnHomeEndToEndTest {
  protected:
    LastPartsEndToEndTest() : OwnHomeEndToEndTest("last-parts") {}
    fs::path Journals() const { return folder_ / "home" / ".local" / "share" / "tamborelle" / "Journals"; }
    // Asks the program until the answer is want (a minute at most); the last
    // answer. Each question has a connection of its own: the program serves
    // one client at a time and turns away one that comes before the last has gone.
    std::string AskUntil(const std::string& line, const std::string& want) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::string answer;
        while (true) {
            {
                test::TestSocketClient socket(Socket());
                answer = socket.Connected() ? socket.Send(line) : std::string("no socket");
            }
            if (answer == want || std::chrono::steady_clock::now() >= until) {
                return answer;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    void NoToolAtWork() const { EXPECT_EQ(AskUntil("query ToolBusy", "false"), "false"); }
};

TEST_F(LastPartsEndToEndTest, AFirstStartOpensTheShippedJournalAndItsAidsAndIconsAnswer) {
    test::ProgramOptions options = Options();
    options.firstStart = true;
    ASSERT_FALSE(fs::exists(Journals()));
    Program program(TAMBORELLE_PROGRAM, options);
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value()) << ReadText(folder_ / "stderr.txt");
    const test::Geometry g = test::WindowGeometry(*window);
    // The shipped page is narrower than the window: the canvas shows beside it.
    PageRect started;
    ASSERT_EQ(PollScreen(
                  Png("first-start"),
                  [&](const Screen& s) {
                      const std::optional<PageRect> found = test::FindPage(s, g);
                      if (!found || found->Width() < 400 || found->Height() < 400) {
                          return std::string("no page");
                      }
                      started = *found;
                      return std::string();
                  },
                  test::kStartupLimit),
              "")
        << ReadText(folder_ / "stderr.txt");
    ASSERT_EQ(test::WaitUntilAllPaper(Png("first-ready"), started), "");

    // The shipped journal was copied in and is the one shown: its pages are
    // 2048 by 1536 (a journal the program makes takes the screen's size).
    std::vector<fs::path> journals;
    for (const fs::directory_entry& entry : fs::directory_iterator(Journals())) {
        journals.push_back(entry.path());
    }
    ASSERT_EQ(journals.size(), 1u);
    const std::string header = Shell(
        "python3 " +
        test::ShellQuote((fs::path(TAMBORELLE_SOURCE_DIR) / "tools" / "read-journal-metadata.py").string()) +
        " " + test::ShellQuote((journals[0] / "JournalMetaData.mta").string()) + " 2>&1");
    EXPECT_NE(header.find("\"name\": \"My Journal\""), std::string::npos) << header;
    EXPECT_NE(header.find("\"width\": 2048"), std::string::npos) << header;
    EXPECT_NE(header.find("\"pageCount\": 10"), std::string::npos) << header;
    EXPECT_EQ(AskUntil("query PagePosition", "4 1/10"), "4 1/10") << "page editing, page 1 of 10";

    // The mask, a circle, from the editing bar (as the mask case does).
    Key(*window, "ctrl+1");
    test::SettledScreenshot(Png("mask-100"), started);
    const PageRect page = test::FindPage(test::Screenshot(Png("mask-page")), g).value_or(started);
    const EditingBarLayout bar(g);
    const double maskY = bar.MiddleYExact(EditingBarLayout::kMask);
    const double shapeY = bar.SubY(maskY, 1, 8);
    NoToolAtWork();
    Click(bar.X(), static_cast<int>(std::lround(maskY)));
    ASSERT_EQ(PollScreen(Png("mask-on"),
                         [&](const Screen& s) {
                             return test::FindTint(s, bar.SubX(2) - 8, true)
                                        ? std::string()
                                        : std::string("no mask controls");
                         }),
              "");
    NoToolAtWork();
    Click(bar.SubX(1), static_cast<int>(std::lround(shapeY)));
    NoToolAtWork();
    std::optional<test::TintedDiscOnPage> disc;
    PageRect onPage = page;
    onPage.left = std::max(page.left, static_cast<int>(g.x + 35.0 * EditingBarLayout::kMm));
    const auto circleShown = [&](const Screen& s) {
        disc = test::TintedDisc(s, onPage);
        return disc && disc->radius > 40 ? std::string() : std::string("no tinted circle");
    };
    for (int press = 0; press < 2 && (press == 0 || !disc); ++press) {
        Click(bar.SubX(2), bar.SubY(shapeY, 4, 8));
        if (PollScreen(Png("mask-circle"), circleShown).empty()) {
            break;
        }
        disc.reset();
    }
    ASSERT_TRUE(disc.has_value());
    // Halfway out from the centre, clear of the handles.
    const int px = disc->x - disc->radius / 2;
    const int py = disc->y + disc->radius / 3;
    const int shown = Redness(test::Screenshot(Png("mask-tint")), px, py);
    ASSERT_GT(shown, 50) << "the tint at rest";

    // A stroke held down away from the circle: the tint fades while it lasts.
    const int sx = std::min(onPage.right - 40, disc->x + disc->radius + 80);
    const int sy = std::min(onPage.bottom - 40, disc->y + disc->radius + 60);
    Shell("xdotool mousemove " + std::to_string(sx) + " " + std::to_string(sy) + " mousedown 1 mousemove " +
          std::to_string(sx + 6) + " " + std::to_string(sy + 3) + " mousemove " + std::to_string(sx + 12) +
          " " + std::to_string(sy + 6) + " 2>/dev/null");
    EXPECT_EQ(PollScreen(Png("mask-dimmed"),
                         [&](const Screen& s) {
                             const int r = Redness(s, px, py);
                             return r > 8 && r * 10 < shown * 7
                                        ? std::string()
                                        : "the tint's redness is " + std::to_string(r) + " of " +
                                              std::to_string(shown);
                         }),
              "");
    Shell("xdotool mouseup 1 2>/dev/null");
    test::PointerAway();
    EXPECT_EQ(PollScreen(Png("mask-undimmed"),
                         [&](const Screen& s) {
                             const int r = Redness(s, px, py);
                             return std::abs(r - shown) <= 8 ? std::string()
                                                             : "the tint's redness is " + std::to_string(r);
                         }),
              "");

    // The stroke preview (F5): a right click on its first icon, the leash's,
    // opens the leash settings.
    Key(*window, "F5");
    std::optional<PageRect> halo;
    ASSERT_EQ(PollScreen(Png("preview"),
                         [&](const Screen& s) {
                             const std::optional<PageRect> preview =
                                 test::Band(s, g.x, g.x + g.width, g.y + g.height - 300, g.y + g.height - 25,
                                            60, PreviewGrey);
                             if (!preview || preview->Height() < 60) {
                                 return std::string("no stroke preview above the bar");
                             }
                             halo = test::Band(s, preview->left, preview->right, preview->bottom,
                                               preview->bottom + 40, 80, Dark);
                             return halo && halo->Height() > 10 ? std::string()
                                                                : std::string("no icons under the preview");
                         }),
              "");
    EXPECT_EQ(AskUntil("query open LeashSettingsPopupHost", "false"), "false");
    NoToolAtWork();
    Click(halo->left + halo->Width() / 20, (halo->top + halo->bottom) / 2, 3);
    EXPECT_EQ(AskUntil("query open LeashSettingsPopupHost", "true"), "true")
        << ReadText(folder_ / "stderr.txt");
    test::Screenshot(Png("leash-settings"));
    Key(*window, "Escape");
    EXPECT_EQ(AskUntil("query open LeashSettingsPopupHost", "false"), "false");
    Key(*window, "F5");

    // The layer information icon, held down: drawn otherwise than at rest
    // until it is let go; a click opens its popup beside the bar.
    const int ix = bar.X();
    const int iy = bar.MiddleY(EditingBarLayout::kLayerInfo);
    NoToolAtWork();
    test::PointerAway();
    const Screen rest = test::SettledScreenshot(Png("info-rest"), page);
    Shell("xdotool mousemove " + std::to_string(ix) + " " + std::to_string(iy) + " mousedown 1 2>/dev/null");
    EXPECT_EQ(PollScreen(Png("info-pressed"),
                         [&](const Screen& s) {
                             const int changed = ChangedAround(rest, s, ix, iy, 9);
                             return changed > 20 ? std::string()
                                                 : std::to_string(changed) + " pixels of the icon changed";
                         }),
              "");
    Shell("xdotool mouseup 1 2>/dev/null");
    test::PointerAway();
    EXPECT_EQ(PollScreen(Png("info-released"),
                         [&](const Screen& s) {
                             const int changed = ChangedAround(rest, s, ix, iy, 9);
                             return changed <= 4 ? std::string()
                                                 : std::to_string(changed) + " pixels still differ from rest";
                         }),
              "");
    // That press was held too long for a tap; a click opens the popup.
    EXPECT_EQ(AskUntil("query open InfoLayerPopupHost", "false"), "false");
    NoToolAtWork();
    Click(ix, iy);
    EXPECT_EQ(AskUntil("query open InfoLayerPopupHost", "true"), "true");
    test::Screenshot(Png("info-popup"));
}

}  // namespace
}  // namespace tamborelle::last_parts_e2e
