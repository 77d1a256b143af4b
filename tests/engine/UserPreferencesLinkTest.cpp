// The viewer's values through the preferences document: what the save-all
// writes comes back at the next start, and keys the file lacks keep the
// document's defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/UserPreferencesLink.h"
#include "platform/storage/StorageFolders.h"

namespace tamborelle {
namespace {

// Gives each test a scratch folder of its own and the two paths a UserPreferencesLink is built
// with. The tests save through one link and load through another, so the file at Saved() is what
// carries values from one simulated start to the next.
class PreferencesLink : public ::testing::Test {
  protected:
    void SetUp() override {
        // The running test's name is part of the folder name, so tests of this fixture don't read
        // each other's files.
        folder_ =
            platform::TemporaryFolder() /
            ("prefs-link-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short may have left its file here, and the next Load would read those
        // old values.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failure instead of throwing, so a file that
        // can't be deleted doesn't fail the test during cleanup.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::filesystem::path Saved() const { return folder_ / "PersistentUserPreferences.xml"; }
    // The fixture never creates this file, so values can't come from a default file on disk.
    std::filesystem::path Default() const { return folder_ / "missing-default.xml"; }
    std::filesystem::path folder_;
};

TEST_F(PreferencesLink, SavedValuesComeBackAtTheNextStart) {
    ViewerPreferenceValues written;
    written.currentJournalFolder = u"Journal-7";
    written.brushCursorVisible = false;
    written.brushCursorVisibleWhilePainting = true;
    written.brushCursorVisibleForIntegratedStylus = false;
    // These channel values are exact in binary floating point, which lets the green channel be
    // compared with plain equality below.
    written.canvasBackground = TRGBColor(0.5f, 0.25f, 0.125f);
    written.leashInUse = true;
    written.leashLengthInMM = 30.0f;
    written.smoothing.InputSmoothingType = 3;
    // What the dial's stabilization ring turns, and the canvas-origin menu's settings.
    written.smoothing.DampeningFactor = 0.8125f;
    written.smoothing.DampeningSpeedFactor = 0.695f;
    // Negating the document's default guarantees a value that differs from it, whichever way the
    // default stands; a key dropped on the way would come back as the default and fail.
    written.focusOnPen = !GeneralPreferences{}.FocusOnPen;
    written.showDialTransformOrigin = !GeneralPreferences{}.ShowDialTransformOrigin;
    written.gestureRotationLock = true;
    written.palmRejectionWarning = true;
    // The settings page's and the window's.
    written.wasFullScreen = true;
    written.dialFullScreen = false;
    written.recognizeSpeech = true;
    written.recognizeSpeechPreserveBattery = false;
    written.disableSpeech = true;
    written.languageSettingsIndex = 4;
    written.displayInterpolationFilter = 9;
    written.rgbZeroToTwoFiftyFive = true;
    written.haptics.activeType = 2;
    written.layersPaletteIsVerbose = true;
    written.speedDialOptions = std::vector<bool>(12, false);
    // Only the last of twelve flags is set, so a list that came back shortened, reversed or
    // shifted would not compare equal.
    written.speedDialOptions[11] = true;
    // This link is still alive when the second one loads, so Save must have finished the file by
    // the time it returns and can't leave that to the destructor.
    UserPreferencesLink first(std::make_shared<UserPreferences>(), Saved(), Default());
    ASSERT_EQ(first.Save(written), 0u);

    ViewerPreferenceValues read;
    // A new UserPreferences object holds nothing of what was saved, so the values below have to
    // come through the file.
    UserPreferencesLink second(std::make_shared<UserPreferences>(), Saved(), Default());
    second.Load(read);
    EXPECT_EQ(read.currentJournalFolder, u"Journal-7");
    EXPECT_FALSE(read.brushCursorVisible);
    EXPECT_TRUE(read.brushCursorVisibleWhilePainting);
    EXPECT_FALSE(read.brushCursorVisibleForIntegratedStylus);
    EXPECT_EQ(read.canvasBackground.green, 0.25f);
    EXPECT_TRUE(read.leashInUse);
    EXPECT_EQ(read.leashLengthInMM, 30.0f);
    EXPECT_EQ(read.smoothing.InputSmoothingType, 3);
    EXPECT_FLOAT_EQ(read.smoothing.DampeningFactor, 0.8125f);
    // 0.695 has no exact binary form, so the comparison allows a few units in the last place.
    EXPECT_FLOAT_EQ(read.smoothing.DampeningSpeedFactor, 0.695f);
    EXPECT_EQ(read.focusOnPen, !GeneralPreferences{}.FocusOnPen);
    EXPECT_EQ(read.showDialTransformOrigin, !GeneralPreferences{}.ShowDialTransformOrigin);
    EXPECT_TRUE(read.gestureRotationLock);
    EXPECT_TRUE(read.palmRejectionWarning) << "the palm-rejection message is not shown again";
    EXPECT_TRUE(read.wasFullScreen);
    EXPECT_FALSE(read.dialFullScreen);
    EXPECT_TRUE(read.recognizeSpeech);
    EXPECT_FALSE(read.recognizeSpeechPreserveBattery);
    EXPECT_TRUE(read.disableSpeech);
    EXPECT_EQ(read.languageSettingsIndex, 4);
    EXPECT_EQ(read.displayInterpolationFilter, 9);
    EXPECT_TRUE(read.rgbZeroToTwoFiftyFive);
    EXPECT_EQ(read.haptics.activeType, 2);
    EXPECT_TRUE(read.layersPaletteIsVerbose);
    EXPECT_EQ(read.speedDialOptions, written.speedDialOptions);
}

// A start that never set the speed dial's bits writes the document's back.
TEST_F(PreferencesLink, NoSpeedDialBitsKeepTheDocumentsFlags) {
    ViewerPreferenceValues written;
    ASSERT_TRUE(written.speedDialOptions.empty());
    UserPreferencesLink link(std::make_shared<UserPreferences>(), Saved(), Default());
    ASSERT_EQ(link.Save(written), 0u);
    ViewerPreferenceValues read;
    UserPreferencesLink second(std::make_shared<UserPreferences>(), Saved(), Default());
    second.Load(read);
    const SpeedDialFlags defaults = DefaultSpeedDialFlags();
    EXPECT_EQ(read.speedDialOptions, std::vector<bool>(defaults.begin(), defaults.end()));
}

TEST_F(PreferencesLink, KeysTheFileLacksKeepTheDocumentsDefaults) {
    {
        // The inner block closes the stream, which flushes the text to disk before Load opens the
        // file.
        std::ofstream file(Saved());
        file << "<TamborelleSettings><UserPrefeences><BrushCursorVisible>false</BrushCursorVisible>"
                "</UserPrefeences></TamborelleSettings>";
    }
    ViewerPreferenceValues read;
    // Load must overwrite this preset even though the file has no such key; leaving the field
    // untouched would fail the check below.
    read.brushCursorVisibleForIntegratedStylus = false;  // not what the document says
    UserPreferencesLink link(std::make_shared<UserPreferences>(), Saved(), Default());
    link.Load(read);
    EXPECT_FALSE(read.brushCursorVisible);
    EXPECT_EQ(read.brushCursorVisibleForIntegratedStylus,
              GeneralPreferences{}.BrushCursorVisibleForIntegratedStylus);
    EXPECT_EQ(read.leashLengthInMM, GeneralPreferences{}.LeashLengthInMM);
}

// The program's link carries the tool state's section: the current tool the
// save-all wrote is the current tool again once the next start has its tools.
TEST_F(PreferencesLink, TheToolStateComesBackIntoTheNextStartsTools) {
    const auto makeTools = [] {
        auto tools = std::make_shared<ToolStateBroker>();
        // EXPECT is used because ASSERT returns without a value, which a lambda returning the
        // tools can't do.
        EXPECT_TRUE(tools->CreateDefaultTools(std::make_shared<NullToolViewerLink>(),
                                              std::make_shared<NullToolGraphicsLink>()));
        return tools;
    };
    const auto before = makeTools();
    before->SetCurrentTool(ToolPosition::kBucket, true, false);
    ASSERT_EQ(UserPreferencesLink::WithToolState(before, Saved(), Default())->Save(ViewerPreferenceValues{}),
              0u);

    const auto after = makeTools();
    // If the bucket were already current in new tools, the last check would pass without anything
    // being loaded.
    ASSERT_NE(after->CurrentPosition(), ToolPosition::kBucket);
    ViewerPreferenceValues read;
    // The tools are created before Load, so the saved position has a tool list to apply to.
    UserPreferencesLink::WithToolState(after, Saved(), Default())->Load(read);
    EXPECT_EQ(after->CurrentPosition(), ToolPosition::kBucket);
}

}  // namespace
}  // namespace tamborelle
