// The application settings as a person uses them, under an X server of the
// test's own: the real binary in a home of the test's own, the main menu's
// settings entry, the canvas background and the tool tips changed, French
// chosen, the editing bar docked right, top and bottom, a tutorial opened
// from the help entry (the desktop's opener is a stub on PATH that writes
// down the address it is given), then a restart that finds all of it kept
// and in force.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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
#include "support/x/PaintChecks.h"
#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle::settings_e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Geometry;
using test::PageRect;
using test::Program;
using test::ProgramOptions;
using test::Screen;
using test::Shell;

constexpr const char* kTutorialAddress =
    "https://videos.example/embed/basics?autoplay=1&playlist=basics&loop=1";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Key(const std::string& window, const std::string& keys) {
    Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers " + keys + " 2>/dev/null");
}

void ClickAt(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
    test::PointerAway();
}

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

class SettingsEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tamborelle-settings-e2e-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "home");
        fs::create_directories(folder_ / "run");
        fs::permissions(folder_ / "run", fs::perms::owner_all);
        // The package as shipped, with an address for the first tutorial.
        const fs::path assets = fs::path(TAMBORELLE_SOURCE_DIR) / "assets";
        fs::create_directories(Package() / "addresses");
        for (const fs::directory_entry& entry : fs::directory_iterator(assets)) {
            if (entry.path().filename() != "addresses") {
                fs::create_directory_symlink(entry.path(), Package() / entry.path().filename());
            }
        }
        std::ofstream(Package() / "addresses" / "addresses.txt")
            << "TutorialBasics\t" << kTutorialAddress << "\n";
        // The desktop's opener: writes down what it was asked to open.
        fs::create_directories(folder_ / "bin");
        std::ofstream(folder_ / "bin" / "xdg-open")
            << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << Opened().string() << "'\n";
        fs::permissions(folder_ / "bin" / "xdg-open", fs::perms::owner_all);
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
    fs::path Package() const { return folder_ / "package"; }
    fs::path Opened() const { return folder_ / "opened.txt"; }
    fs::path Log() const { return folder_ / "stderr.txt"; }
    fs::path Socket() const { return folder_ / "run" / "input.sock"; }
    fs::path Preferences() const {
        return folder_ / "home" / ".local" / "share" / "tamborelle" / "PersistentUserPreferences.xml";
    }
    ProgramOptions Options() const {
        ProgramOptions options = test::NewUserOptions(folder_ / "home", folder_ / "run", Socket(), Log());
        const char* path = std::getenv("PATH");
        options.set.emplace_back("PATH",
                                 (folder_ / "bin").string() + ":" + (path != nullptr ? path : "/usr/bin"));
        options.set.emplace_back("TAMBORELLE_PACKAGE_DIR", Package().string());
        return options;
    }

    fs::path folder_;
};

// The dialog the program shows ("title|text"), once it shows one.
std::string ShownDialog(test::TestSocketClient& socket) {
    std::string got;
    for (int i = 0; i < 100 && (got = socket.Send("query dialog")) == "none"; ++i) {
        std::this_thread::sleep_for(100ms);
    }
    return got;
}

// Where a shown item lies on the screen, once it is shown.
std::optional<Rect> RectOf(test::TestSocketClient& socket, const Geometry& g, const std::string& name) {
    for (int i = 0; i < 100; ++i) {
        std::istringstream answer(socket.Send("query rect " + name));
        Rect r;
        if (answer >> r.x >> r.y >> r.width >> r.height && r.width > 0 && r.height > 0) {
            r.x += g.x;
            r.y += g.y;
            return r;
        }
        std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
}

void ClickMiddle(const Rect& r) {
    ClickAt(r.x + r.width / 2, r.y + r.height / 2);
}

// The main menu's settings entry opens the settings popup.
void OpenSettings(const std::string& window, test::TestSocketClient& socket, const Geometry& g) {
    Key(window, "Menu");
    ASSERT_EQ(test::AskUntil(socket, "query open MainMenu", "true"), "true");
    const std::optional<Rect> entry = RectOf(socket, g, "SettingsMenuItem");
    ASSERT_TRUE(entry.has_value());
    ClickMiddle(*entry);
    ASSERT_EQ(test::AskUntil(socket, "query open AppSettingsPopupHost", "true"), "true");
}

// A place of the canvas left of the page, right of the editing bar's column
// (the settings popup covers the window's right side).
std::array<int, 2> BesidePage(const PageRect& page, const Geometry& g) {
    const int barRight = std::max(page.columnRight, g.x + 45);
    return {(barRight + page.left) / 2, g.y + g.height / 2};
}

bool Grey(const std::array<int, 3>& c) {
    return std::abs(c[0] - c[1]) <= 3 && std::abs(c[1] - c[2]) <= 3;
}

// One story, two sessions. The main menu's settings entry opens the popup at
// the window's right edge; a click at four fifths of the canvas background
// slider makes the canvas beside the page a light grey at once; the tool tips
// box is unticked; French is chosen from the language list and the restart
// notice shows; the icon palette's position docks the editing bar at the
// right, then as a row at the top and at the bottom, where its layer
// information and menu icons, and the stroke preview's smoothing icon, open
// their popups on the canvas side; the help entry opens
// the tutorials, whose first entry opens
// its video through the desktop's opener after the address is confirmed. The
// next start shows the same grey, the box unticked, and the texts in French.
TEST_F(SettingsEndToEndTest, SettingsAreKeptAndInForceAfterARestartAndATutorialOpensInTheBrowser) {
    std::array<int, 3> chosenGrey{};
    std::array<int, 2> beside{};
    {
        Program program(TAMBORELLE_PROGRAM, Options());
        const std::optional<std::string> window = program.Window();
        ASSERT_TRUE(window.has_value());
        const Geometry g = test::WindowGeometry(*window);
        int probes = 0;
        PageRect page;
        ASSERT_EQ(test::WaitForPage(g, Png("settings-start"), probes, &page), "") << ReadFile(Log());
        test::TestSocketClient socket(Socket());
        ASSERT_TRUE(socket.Connected());
        beside = BesidePage(page, g);
        ASSERT_TRUE(
            test::Near(test::Screenshot(Png("settings-before")).At(beside[0], beside[1]), test::kBackground));

        OpenSettings(*window, socket, g);
        const std::optional<Rect> slider = RectOf(socket, g, "CanvasBackgroundSlider");
        ASSERT_TRUE(slider.has_value());
        EXPECT_GE(slider->x + slider->width, g.x + g.width - 420)
            << "the popup lies at the window's right edge";
        ClickAt(slider->x + slider->width * 4 / 5, slider->y + slider->height / 2);
        ASSERT_EQ(test::PollScreen(Png("settings-grey"),
                                   [&](const Screen& s) {
                                       chosenGrey = s.At(beside[0], beside[1]);
                                       return Grey(chosenGrey) && chosenGrey[0] > 150 && chosenGrey[0] < 230
                                                  ? ""
                                                  : "the canvas is not the lighter grey";
                                   }),
                  "");
        ASSERT_EQ(socket.Send("query checked DisplayToolTipsCheckBox"), "true");
        const std::optional<Rect> tips = RectOf(socket, g, "DisplayToolTipsCheckBox");
        ASSERT_TRUE(tips.has_value());
        ClickAt(tips->x + 14, tips->y + tips->height / 2);
        EXPECT_EQ(test::AskUntil(socket, "query checked DisplayToolTipsCheckBox", "false"), "false");

        // The language list: the desktop's, English, French.
        const std::optional<Rect> languages = RectOf(socket, g, "LanguageComboBox");
        ASSERT_TRUE(languages.has_value());
        ClickMiddle(*languages);
        std::this_thread::sleep_for(300ms);
        Key(*window, "Down Down Return");
        const std::string notice = "Set Language|You must restart this app for these changes to take effect.";
        ASSERT_EQ(test::AskUntil(socket, "query dialog", notice), notice);
        ASSERT_TRUE(RectOf(socket, g, "messageDialogSecond").has_value());
        std::this_thread::sleep_for(300ms);
        test::Screenshot(Png("settings-language-notice"));
        Key(*window, "Return");
        EXPECT_EQ(test::AskUntil(socket, "query dialog", "none"), "none");
        test::Screenshot(Png("settings-popup"));
        // The icon palette's position list (below the popup's fold: the wheel over the popup's
        // margin scrolls it into view); it opens above the box, its four entries (Left, Right,
        // Top, Bottom) as high as the box each. An entry picked docks the editing bar there at
        // once: the screen shows it (polled), or the list is opened again.
        const auto pickPosition = [&](int entry, const std::string& shot,
                                      const std::function<std::string(const Screen&)>& docked) {
            std::optional<Rect> position = RectOf(socket, g, "PalettePositionComboBox");
            for (int i = 0; i < 40 && position && position->y + position->height > g.y + g.height - 20; ++i) {
                Shell("xdotool mousemove " + std::to_string(g.x + g.width - 12) + " " +
                      std::to_string(g.y + g.height / 2) + " click --repeat 3 --delay 20 5 2>/dev/null");
                std::this_thread::sleep_for(100ms);
                position = RectOf(socket, g, "PalettePositionComboBox");
            }
            std::this_thread::sleep_for(500ms);
            position = RectOf(socket, g, "PalettePositionComboBox");
            if (!position) {
                return std::string("no position list");
            }
            std::string why = "not tried";
            for (int attempt = 0; attempt < 3 && !why.empty(); ++attempt) {
                ClickMiddle(*position);
                std::this_thread::sleep_for(500ms);
                ClickAt(position->x + 60, position->y - position->height * (7 - 2 * entry) / 2);
                why = test::PollScreen(Png(shot), docked, std::chrono::seconds{8});
            }
            return why;
        };
        const auto closeSettings = [&] {
            Key(*window, "Escape");
            ASSERT_EQ(test::AskUntil(socket, "query open AppSettingsPopupHost", "false"), "false");
        };
        // "Right" moves the bar off the window's left edge, where the canvas grey then shows, and
        // onto its right.
        const std::array<int, 2> barPlace{g.x + 20, g.y + g.height / 2};
        // The bar is dark; the canvas beside the page is the light grey chosen above.
        const auto light = [](const std::array<int, 3>& c) { return Grey(c) && c[0] > 120; };
        ASSERT_FALSE(light(test::Screenshot(Png("settings-bar-left")).At(barPlace[0], barPlace[1])))
            << "the editing bar lies at the left edge";
        ASSERT_EQ(pickPosition(1, "settings-bar-right",
                               [&](const Screen& s) {
                                   return light(s.At(barPlace[0], barPlace[1]))
                                              ? ""
                                              : "the bar is still at the left";
                               }),
                  "");
        closeSettings();
        EXPECT_EQ(test::PollScreen(Png("settings-bar-at-right"),
                                   [&](const Screen& s) {
                                       return light(s.At(g.x + g.width - 20, barPlace[1]))
                                                  ? "nothing at the right edge"
                                                  : "";
                                   }),
                  "");

        // "Top", then "Bottom": the bar becomes a row along that edge. Between its top group at the
        // left end and its middle group the top row darkens the canvas (along the bottom the app
        // bar's halo row lies there whatever the bar does: the canvas coming back at the top shows
        // that move, and the halo row is lifted with the app bar). Its layer information icon, where the
        // row's layout puts it, opens its popup on the canvas side of the row, about the icon's middle;
        // so does the menu icon's menu.
        using Row = test::EditingBarLayout::Row;
        const test::EditingBarLayout bar(g);
        const std::array<int, 2> topPlace{g.x + 200, g.y + 19};
        // The app bar's halo row at its left (undo, papers), lifted with the app bar onto a bottom row: its
        // backdrop 40 DIPs left of the app bar (74 mm wide, centred), level with the middle of the app
        // bar's 15.5 mm frame standing on the row's 10 mm.
        const auto mm = [](double v) {
            return static_cast<int>(std::lround(v * test::EditingBarLayout::kMm));
        };
        const std::array<int, 2> liftedHalo{g.x + g.width / 2 - mm(74.0 / 2.0) - 40,
                                            g.y + g.height - mm(10.0 + 15.5 / 2.0)};
        const auto popupsOpenBeside = [&](Row row, const std::string& shot) {
            const int iconX = bar.RowMiddleX(row, test::EditingBarLayout::kLayerInfo);
            std::string open = "false";
            for (int attempt = 0; attempt < 3 && open != "true"; ++attempt) {
                ClickAt(iconX, bar.RowY(row));
                open =
                    test::AskUntil(socket, "query open InfoLayerPopupHost", "true", std::chrono::seconds{5});
            }
            ASSERT_EQ(open, "true") << shot;
            const std::optional<Rect> pane = RectOf(socket, g, "InfoLayerPopupBorder");
            ASSERT_TRUE(pane.has_value());
            test::Screenshot(Png(shot));
            if (row == Row::kTop) {
                EXPECT_GE(pane->y, bar.RowInnerEdgeY(row)) << "below the row";
            } else {
                EXPECT_LE(pane->y + pane->height, bar.RowInnerEdgeY(row)) << "above the row";
            }
            EXPECT_LT(pane->x, iconX - pane->width / 4) << "about the icon's middle";
            EXPECT_GT(pane->x + pane->width, iconX + pane->width / 4) << "about the icon's middle";
            Key(*window, "Escape");
            EXPECT_EQ(test::AskUntil(socket, "query open InfoLayerPopupHost", "false"), "false");
            // The stroke preview's smoothing icon (the second of the row under it): its settings
            // open on the canvas, clear of the row.
            Key(*window, "F5");
            const std::string halo =
                test::AskUntilNot(socket, "query halo", "none", std::chrono::seconds{30});
            std::istringstream haloRect(halo);
            int hx = 0, hy = 0, hw = 0, hh = 0;
            ASSERT_TRUE(haloRect >> hx >> hy >> hw >> hh) << "no row under the preview: " << halo;
            open = "false";
            for (int attempt = 0; attempt < 3 && open != "true"; ++attempt) {
                ClickAt(g.x + hx + hw * 3 / 18, g.y + hy + hh / 2);
                open = test::AskUntil(socket, "query open SmoothingSettingsPopupHost", "true",
                                      std::chrono::seconds{5});
            }
            ASSERT_EQ(open, "true") << shot;
            const std::optional<Rect> smoothing = RectOf(socket, g, "SmoothingSettingsPopup");
            ASSERT_TRUE(smoothing.has_value());
            test::Screenshot(Png(shot + "-smoothing"));
            if (row == Row::kTop) {
                EXPECT_GE(smoothing->y, bar.RowInnerEdgeY(row)) << "the smoothing settings below the row";
            } else {
                EXPECT_LE(smoothing->y + smoothing->height, bar.RowInnerEdgeY(row))
                    << "the smoothing settings above the row";
            }
            EXPECT_LE(smoothing->x + smoothing->width, g.x + hx + hw / 2) << "beside the preview";
            Key(*window, "Escape");
            EXPECT_EQ(test::AskUntil(socket, "query open SmoothingSettingsPopupHost", "false"), "false");
            // The menu icon, first at the row's left end: its menu opens on the canvas side too, and
            // its settings entry opens the settings again.
            open = "false";
            for (int attempt = 0; attempt < 3 && open != "true"; ++attempt) {
                ClickAt(bar.RowTopX(0), bar.RowY(row));
                open = test::AskUntil(socket, "query open MainMenu", "true", std::chrono::seconds{5});
            }
            ASSERT_EQ(open, "true") << shot;
            const std::optional<Rect> entry = RectOf(socket, g, "SettingsMenuItem");
            ASSERT_TRUE(entry.has_value());
            test::Screenshot(Png(shot + "-menu"));
            if (row == Row::kTop) {
                EXPECT_GE(entry->y, bar.RowInnerEdgeY(row)) << "the menu below the row";
            } else {
                EXPECT_LE(entry->y + entry->height, bar.RowInnerEdgeY(row)) << "the menu above the row";
            }
            ClickMiddle(*entry);
            ASSERT_EQ(test::AskUntil(socket, "query open AppSettingsPopupHost", "true"), "true");
        };
        OpenSettings(*window, socket, g);
        for (const Row row : {Row::kTop, Row::kBottom}) {
            const bool top = row == Row::kTop;
            ASSERT_EQ(pickPosition(top ? 2 : 3, top ? "settings-bar-top" : "settings-bar-bottom",
                                   [&](const Screen& s) {
                                       return light(s.At(topPlace[0], topPlace[1])) != top &&
                                                      light(s.At(barPlace[0], barPlace[1])) &&
                                                      (top || !light(s.At(liftedHalo[0], liftedHalo[1])))
                                                  ? ""
                                                  : "the bar is not a row along that edge";
                                   }),
                      "");
            closeSettings();
            popupsOpenBeside(row, top ? "settings-bar-top-layer-info" : "settings-bar-bottom-layer-info");
        }
        closeSettings();

        // Help: the tutorials; the first opens its video once the address is confirmed.
        Key(*window, "Menu");
        ASSERT_EQ(test::AskUntil(socket, "query open MainMenu", "true"), "true");
        const std::optional<Rect> help = RectOf(socket, g, "HelpMenuItem");
        ASSERT_TRUE(help.has_value());
        ClickMiddle(*help);
        ASSERT_EQ(test::AskUntil(socket, "query open TutorialGridHost", "true"), "true");
        EXPECT_EQ(test::AskUntil(socket, "query text VideoAddressText", kTutorialAddress), kTutorialAddress);
        const std::optional<Rect> list = RectOf(socket, g, "TutorialListView");
        ASSERT_TRUE(list.has_value());
        test::Screenshot(Png("settings-tutorials"));
        ClickAt(list->x + 60, list->y + 20);
        // Shown before it opens: the user sees where it goes.
        const std::string ask = ShownDialog(socket);
        EXPECT_NE(ask.find(kTutorialAddress), std::string::npos) << ask;
        ASSERT_TRUE(RectOf(socket, g, "messageDialogFirst").has_value());
        Key(*window, "Return");
        std::string opened;
        for (int i = 0; i < 100 && (opened = ReadFile(Opened())).empty(); ++i) {
            std::this_thread::sleep_for(100ms);
        }
        EXPECT_EQ(opened, std::string(kTutorialAddress) + "\n");
        Key(*window, "Escape");
        EXPECT_EQ(test::AskUntil(socket, "query open TutorialGridHost", "false"), "false");

        const std::optional<int> code = program.SignalAndWait(SIGTERM);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0);
    }
    const std::string saved = ReadFile(Preferences());
    EXPECT_NE(saved.find("<DisplayToolTips>false</DisplayToolTips>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<LanguageSettingsIndex>4</LanguageSettingsIndex>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<LanguageOverride>fr</LanguageOverride>"), std::string::npos) << saved;

    Program program(TAMBORELLE_PROGRAM, Options());
    const std::optional<std::string> window = program.Window();
    ASSERT_TRUE(window.has_value());
    const Geometry g = test::WindowGeometry(*window);
    test::TestSocketClient socket(Socket());
    ASSERT_TRUE(socket.Connected());
    // The window comes back where it was: the same place beside the page shows the chosen grey.
    ASSERT_EQ(test::PollScreen(Png("settings-restart"),
                               [&](const Screen& s) {
                                   return test::Near(s.At(beside[0], beside[1]), chosenGrey, 4)
                                              ? ""
                                              : "the canvas is not the chosen grey";
                               }),
              "");
    Key(*window, "Menu");
    ASSERT_EQ(test::AskUntil(socket, "query open MainMenu", "true"), "true");
    EXPECT_EQ(socket.Send("query text SettingsMenuItem"), "Paramètres");
    const std::optional<Rect> settingsEntry = RectOf(socket, g, "SettingsMenuItem");
    ASSERT_TRUE(settingsEntry.has_value());
    ClickMiddle(*settingsEntry);
    ASSERT_EQ(test::AskUntil(socket, "query open AppSettingsPopupHost", "true"), "true");
    EXPECT_EQ(socket.Send("query checked DisplayToolTipsCheckBox"), "false");
    EXPECT_EQ(socket.Send("query text LanguageNoteTextBlock"),
              "Une nouvelle langue s’affiche au prochain démarrage du programme.");
    test::Screenshot(Png("settings-french"));
    Key(*window, "Escape");
    const std::optional<int> code = program.SignalAndWait(SIGTERM);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

}  // namespace
}  // namespace tamborelle::settings_e2e
