// The window placement document: what a save writes, a load gives back, and
// what a load refuses.
#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/StorageFolders.h"
#include "platform/storage/SystemErrors.h"

namespace tamborelle {
namespace {

namespace fs = std::filesystem;

class WindowPlacementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ =
            platform::TemporaryFolder() /
            ("placement-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path File() const { return folder_ / "WindowPlacement.xml"; }
    void Write(const std::string& text) { std::ofstream(File()) << text; }

    fs::path folder_;
};

TEST_F(WindowPlacementTest, SavedPlacementLoadsBackUnchanged) {
    const WindowPlacement saved{-40, 25, 933, 701, true};
    ASSERT_EQ(SaveWindowPlacement(saved, File()), 0u);
    const std::optional<WindowPlacement> loaded = LoadWindowPlacement(File());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, saved);
}

TEST_F(WindowPlacementTest, UnusableDocumentsLoadNothing) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"truncated", R"(<?xml version="1.0"?><WindowPlacement X="1" Y="2" Width="800)"},
        {"another document", R"(<Preferences X="1" Y="2" Width="800" Height="600"/>)"},
        {"a missing height", R"(<WindowPlacement X="1" Y="2" Width="800"/>)"},
        {"a size that is not a number", R"(<WindowPlacement X="1" Y="2" Width="wide" Height="600"/>)"},
        {"a window too small to use", R"(<WindowPlacement X="1" Y="2" Width="20" Height="600"/>)"},
        {"a window larger than any screen", R"(<WindowPlacement X="1" Y="2" Width="800" Height="90000"/>)"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        Write(text);
        EXPECT_FALSE(LoadWindowPlacement(File()).has_value());
    }
    EXPECT_FALSE(LoadWindowPlacement(folder_ / "absent.xml").has_value());
}

TEST_F(WindowPlacementTest, FailedSaveKeepsThePreviousFile) {
    const WindowPlacement first{10, 20, 800, 600, false};
    ASSERT_EQ(SaveWindowPlacement(first, File()), 0u);
    // A folder where the temporary file would go makes the next save fail.
    fs::create_directories(folder_ / "tempWindowPlacement.xml" / "blocker");
    EXPECT_NE(SaveWindowPlacement({0, 0, 1024, 768, false}, File()), 0u);
    fs::remove_all(folder_ / "tempWindowPlacement.xml");
    const std::optional<WindowPlacement> loaded = LoadWindowPlacement(File());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, first);
}

// Why a save failed, as the user is told: a folder where the file goes is
// named as one, a full disk as such (not by the error's number).
TEST_F(WindowPlacementTest, AFailedSaveSaysWhy) {
    fs::create_directories(File() / "inside");
    const std::uint32_t error = SaveWindowPlacement({0, 0, 1024, 768, false}, File());
    EXPECT_NE(error, 0u);
    EXPECT_EQ(WindowPlacementFailure(File(), error), File().string() + " is a folder");
    fs::remove_all(File());
    EXPECT_EQ(WindowPlacementFailure(File(), platform::SystemError::kHandleDiskFull), "storage is Full");
    EXPECT_EQ(WindowPlacementFailure(File(), platform::SystemError::kWriteFault), "Storage Write Fault");
}

// A placement saved on other screens is made to fit the screens present: the
// 32768 x 32768 one that the loader accepts never reaches the window as it is.
TEST(WindowPlacementClampTest, PlacementsFitTheScreensPresent) {
    const std::vector<ScreenArea> one = {{0, 0, 1600, 1000}};
    // Two screens side by side, the right one smaller and lower.
    const std::vector<ScreenArea> two = {{0, 0, 1920, 1080}, {1920, 200, 1280, 800}};
    const struct {
        const char* name;
        WindowPlacement saved;
        std::vector<ScreenArea> screens;
        WindowPlacement expected;
    } cases[] = {
        {"fits already", {100, 50, 800, 600, false}, one, {100, 50, 800, 600, false}},
        {"the largest accepted size", {0, 0, 32768, 32768, true}, one, {0, 0, 1600, 1000, true}},
        {"hanging off the right and bottom", {1400, 900, 800, 600, false}, one, {800, 400, 800, 600, false}},
        {"off every screen", {-5000, -5000, 800, 600, false}, one, {0, 0, 800, 600, false}},
        {"mostly on the second screen", {2000, 300, 1000, 1000, false}, two, {2000, 200, 1000, 800, false}},
        {"the second screen gone", {2000, 300, 1000, 700, false}, one, {600, 300, 1000, 700, false}},
        {"no screen known", {10, 20, 32768, 900, false}, {}, {10, 20, 32768, 900, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClampToScreens(c.saved, c.screens), c.expected);
    }
}

// A first start keeps the default 1280 x 800 where it fits and takes the free
// area where it does not (a small laptop's, or a scaled screen's in its
// device-independent pixels).
TEST(WindowPlacementClampTest, TheFirstWindowFitsTheScreensFreeArea) {
    const struct {
        const char* name;
        ScreenArea screen;
        std::optional<WindowPlacement> expected;
    } cases[] = {
        {"room to spare", {0, 0, 1600, 1000}, std::nullopt},
        {"exactly the default", {0, 0, 1280, 800}, std::nullopt},
        {"1366 x 768 under a top panel", {0, 27, 1366, 741}, WindowPlacement{0, 27, 1280, 741, false}},
        {"1920 x 1080 at 150 %", {0, 0, 1280, 720}, WindowPlacement{0, 0, 1280, 720, false}},
        {"narrow and short, beside a dock", {64, 0, 960, 600}, WindowPlacement{64, 0, 960, 600, false}},
        {"no usable area", {0, 0, 0, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FirstWindowPlacement(1280, 800, c.screen), c.expected);
    }
}

}  // namespace
}  // namespace tamborelle
