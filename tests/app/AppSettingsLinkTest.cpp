// The settings popup over the program's link, a viewer (headless) and a real
// preferences document: opening and closing it leaves what the save-all writes
// byte for byte as it was, however odd the values; a change reaches the saved
// document; the display language's tag is kept in its own section and read
// back at start.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/DisplayLanguage.h"
#include "app/JournalViewerGopher.h"
#include "app/MainPage.h"
#include "core/system/DialogRequestQueue.h"
#include "engine/UserPreferences.h"
#include "engine/UserPreferencesLink.h"
#include "engine/ViewerPageFixture.h"
#include "pages/settings/AppSettingsPopup.h"
#include "view/CanvasView.h"
#include "view/CanvasViewInputLink.h"

namespace tamborelle {
namespace {

namespace fs = std::filesystem;

// Opened as binary so that line ends are not converted and the comparison is one of bytes. A file
// that cannot be opened gives an empty text instead of an error.
std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Joins one preferences document to the viewer, through link_, and to the page with the popup.
// Tests follow a value from the file into the viewer, through the popup's controls, and back out
// by SavePreferences().
class AppSettingsLinkTest : public test::ViewerPageTest {
  protected:
    void SetUp() override {
        settingsFolder_ = fs::path(dir_.path().toStdString());
        // The language section joins the document before anything is loaded or saved, and shares
        // language_ with the fixture. A tag set on language_ is thus what the document writes.
        document_->AddSection(DisplayLanguageSetting::Section(language_));
        link_ = std::make_shared<UserPreferencesLink>(document_, Saved(), NoDefault());
        // Handed to the base fixture before its SetUp runs. The viewer's SaveUserPreferences()
        // then writes to Saved() in the temporary folder.
        preferencesLink_ = link_;
        ViewerPageTest::SetUp();
        page_.SetPreferencesDocument(document_);
        // Comes last because it needs viewer_ and renderer_ from the base SetUp.
        SetJournalViewerGopher(
            JournalViewerGopher::Create(viewer_, renderer_, HubReference(), dispatcher_, false));
    }
    void TearDown() override {
        // The published Gopher was made with the viewer and the renderer, so it is taken back
        // before the base fixture ends them.
        SetJournalViewerGopher(nullptr);
        ViewerPageTest::TearDown();
    }
    // The start's reading of the document into the viewer.
    void LoadPreferences() { link_->Load(viewer_->Preferences()); }
    // The save-all's writing of the viewer's values and the document.
    void SavePreferences() { ASSERT_EQ(viewer_->SaveUserPreferences(), 0u); }
    // A saved file with values no control of the popup can show as they are.
    void WriteOddPreferences() {
        // The text starts right behind the opening parenthesis, since nothing may stand before an
        // XML declaration. The element names must stay spelled as they are here: the tests expect
        // the values under them to be found. The values are odd for the popup: three different
        // colour channels meet a single slider, and filter 3 is shown as the first entry.
        std::ofstream(Saved()) << R"(<?xml version="1.0" encoding="UTF-8"?>
<TamborelleSettings>
    <UserPrefeences>
        <ControlsOverlayColor Red="0.2" Green="0.4" Blue="0.6"/>
        <DisplayInterpolationFilter>3</DisplayInterpolationFilter>
        <TouchButtonSize>1.33</TouchButtonSize>
        <RotationGestureGravityWellStrength>0.42</RotationGestureGravityWellStrength>
        <DisableSpeech>false</DisableSpeech>
        <RecognizeSpeechPreserveBattery>false</RecognizeSpeechPreserveBattery>
        <RecognizeSpeech>false</RecognizeSpeech>
        <LanguageSettingsIndex>7</LanguageSettingsIndex>
    </UserPrefeences>
    <DisplayLanguage>
        <LanguageOverride>ko</LanguageOverride>
    </DisplayLanguage>
</TamborelleSettings>
)";
    }
    fs::path Saved() const { return settingsFolder_ / "PersistentUserPreferences.xml"; }
    // Never created, so a value missing from the saved file falls back to the built-in one.
    fs::path NoDefault() const { return settingsFolder_ / "none.xml"; }

    // The folder and its files go when the fixture is destroyed, so no test sees another's saved
    // file.
    QTemporaryDir dir_;
    fs::path settingsFolder_;
    std::shared_ptr<UserPreferences> document_ = std::make_shared<UserPreferences>();
    std::shared_ptr<DisplayLanguageSetting> language_ = std::make_shared<DisplayLanguageSetting>();
    std::shared_ptr<UserPreferencesLink> link_;
    MainPage page_;
};

TEST_F(AppSettingsLinkTest, OpeningAndClosingTheSettingsChangesNoByteOfTheSavedFile) {
    WriteOddPreferences();
    LoadPreferences();
    // This first save makes the baseline. The handwritten text may differ from the program's own
    // output in layout or in elements it leaves out, so one save is compared with another save.
    SavePreferences();
    const std::string before = ReadWholeFile(Saved());
    pages::AppSettingsPopup& settings = page_.AppSettings();
    settings.NotifyLoaded();
    settings.NotifyUnloaded();
    // Opened a second time, so that anything the first closing left behind in the controls would
    // show as well.
    settings.NotifyLoaded();
    settings.NotifyUnloaded();
    SavePreferences();
    EXPECT_EQ(ReadWholeFile(Saved()), before);
    // Equal files prove little if both saves had lost the odd values, so the baseline itself is
    // checked for them.
    EXPECT_NE(before.find("<DisplayInterpolationFilter>3</DisplayInterpolationFilter>"), std::string::npos);
    EXPECT_NE(before.find("<LanguageOverride>ko</LanguageOverride>"), std::string::npos);
    // What it showed of them.
    EXPECT_EQ(settings.InterpolationFilterComboBox()->selectedIndex(), 0);
    // One slider stands for three channels and shows the red one: 0.2 out of 0.2, 0.4 and 0.6.
    EXPECT_FLOAT_EQ(settings.ControlsColorSlider()->value(), 0.2f);
    // The three speech switches are all false in the file, and together they make entry 2.
    EXPECT_EQ(settings.SpeechModeComboBox()->selectedIndex(), 2);
}

// Works each control as a user would, saves, and reads the document instead of the controls.
TEST_F(AppSettingsLinkTest, AChangeReachesTheSavedDocument) {
    WriteOddPreferences();
    LoadPreferences();
    pages::AppSettingsPopup& settings = page_.AppSettings();
    settings.NotifyLoaded();
    // Entry 3 stands for filter 9, so the stored number is not the row's index.
    settings.InterpolationFilterComboBox()->userSelect(3);
    // A change through the slider sets all three channels alike, and the file's 0.2, 0.4 and 0.6
    // become 0.5 each.
    settings.ControlsColorSlider()->userSetValue(0.5);
    settings.RGBZeroToTwoFiftyFiveCheckBox()->userSetChecked(true);
    // One choice sets three preferences: entry 1 leaves DisableSpeech false and turns both
    // RecognizeSpeech and RecognizeSpeechPreserveBattery on.
    settings.SpeechModeComboBox()->userSelect(1);
    settings.ResaturationDialItem()->userClick();
    SavePreferences();
    const GeneralPreferences& g = document_->General();
    EXPECT_EQ(g.DisplayInterpolationFilter, 9);
    EXPECT_EQ(g.ControlsOverlayColor, (PreferenceColor{0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(g.RGBZeroToTwoFiftyFive);
    EXPECT_FALSE(g.DisableSpeech);
    EXPECT_TRUE(g.RecognizeSpeechPreserveBattery);
    EXPECT_TRUE(g.RecognizeSpeech);
    // The clicked dial item is bit 11 of the set. Bit 0 is checked next to it because storing one
    // switch must not clear the others.
    EXPECT_TRUE(document_->SpeedDial()[11]);
    EXPECT_TRUE(document_->SpeedDial()[0]) << "the radius bit is kept";
}

TEST_F(AppSettingsLinkTest, TheGravityWellSlidersReachTheCanvasGesturesAtOnceAndTheSavedFile) {
    WriteOddPreferences();
    LoadPreferences();
    // A reference to the canvas's own link, so the checks below see its strengths as they are at
    // that moment.
    CanvasViewInputLink& wells = viewer_->MainCanvasView()->InputLink();
    // The file's rotation strength and the built-in zoom strength.
    EXPECT_FLOAT_EQ(wells.RotationGestureGravityWellStrength(), 0.42f);
    // The file written above has no element for this strength, hence the built-in value.
    EXPECT_FLOAT_EQ(wells.ScaleGestureGravityWellStrength(), 0.0f);
    pages::AppSettingsPopup& settings = page_.AppSettings();
    settings.NotifyLoaded();
    // The slider's value is narrowed first, because 0.42 as a double and 0.42f are not the same
    // number.
    EXPECT_FLOAT_EQ(static_cast<float>(settings.RotationWellSlider()->value()), 0.42f);
    settings.RotationWellSlider()->userSetValue(0.1);
    settings.ScaleWellSlider()->userSetValue(0.8);
    // The next gesture's wells take them without a restart.
    EXPECT_FLOAT_EQ(wells.RotationGestureGravityWellStrength(), 0.1f);
    EXPECT_FLOAT_EQ(wells.ScaleGestureGravityWellStrength(), 0.8f);
    SavePreferences();
    EXPECT_FLOAT_EQ(document_->General().RotationGestureGravityWellStrength, 0.1f);
    EXPECT_FLOAT_EQ(document_->General().ScaleGestureGravityWellStrength, 0.8f);
    // Read back at the next start.
    auto next = std::make_shared<UserPreferences>();
    // A new document and a new link, so the values can come from nowhere but the file.
    UserPreferencesLink reader(next, Saved(), NoDefault());
    ViewerPreferenceValues values;
    reader.Load(values);
    EXPECT_FLOAT_EQ(values.rotationGravityWellStrength, 0.1f);
    EXPECT_FLOAT_EQ(values.scaleGravityWellStrength, 0.8f);
}

TEST_F(AppSettingsLinkTest, ADamagedFileLeavesThePopupShowingTheDefaults) {
    // The text breaks off inside an element, so it is not well-formed XML. The 3 that can be read
    // in it must not be taken over: the popup shows the default filter.
    std::ofstream(Saved()) << "<TamborelleSettings><UserPrefeences><DisplayInterpolationFilter>3";
    LoadPreferences();
    // The start-up's report of the damaged file (taken here: the queue is the process's).
    const std::optional<DialogRequest> report = TryPopDialogRequest();
    // Asserted before the report is dereferenced below.
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->title, "Preferences");
    pages::AppSettingsPopup& settings = page_.AppSettings();
    settings.NotifyLoaded();
    const GeneralPreferences defaults;
    EXPECT_EQ(settings.InterpolationFilterComboBox()->selectedIndex(), 2) << "filter 7, the default";
    EXPECT_FLOAT_EQ(settings.ControlsColorSlider()->value(), defaults.ControlsOverlayColor.red);
    EXPECT_FLOAT_EQ(settings.TouchButtonSizeSlider()->value(), defaults.TouchButtonSize);
    // Compares the whole set, which catches a control that writes its value back while it is being
    // filled.
    EXPECT_EQ(document_->General(), defaults) << "showing them stored nothing";
}

// Goes through cancel first and confirm second, with the editor open both times, so that closing
// the editor is tied to the confirmation and not to the first click.
TEST_F(AppSettingsLinkTest, TheBrushPresetResetClosesTheBrushEditorAndInstallsTheDefaults) {
    int installs = 0;
    page_.SetDefaultPresetInstaller([&] { ++installs; });
    pages::AppSettingsPopup& settings = page_.AppSettings();
    settings.NotifyLoaded();
    page_.HostState(Host::BrushEditor).setIsOpen(true);
    settings.ResetBrushesButton()->userClick();
    settings.ResetBrushesCancelButton()->userClick();
    EXPECT_EQ(installs, 0);
    EXPECT_TRUE(page_.HostState(Host::BrushEditor).isOpen());
    settings.ResetBrushesButton()->userClick();
    settings.ResetBrushesConfirmButton()->userClick();
    EXPECT_EQ(installs, 1);
    EXPECT_FALSE(page_.HostState(Host::BrushEditor).isOpen());
    EXPECT_FALSE(settings.ResetBrushesFlyout()->isOpen());
    // The colour wells' reset closes the editor too.
    page_.HostState(Host::BrushEditor).setIsOpen(true);
    // The editor was opened again just before, as the brush reset had already closed it.
    settings.ResetColorWellsButton()->userClick();
    settings.ResetColorWellsConfirmButton()->userClick();
    EXPECT_FALSE(page_.HostState(Host::BrushEditor).isOpen());
}

TEST_F(AppSettingsLinkTest, TheLanguageTagIsSavedInItsSectionAndReadBackAtStart) {
    // Joins the popup's choice to the section that the document saves. Without this sink the tag
    // would not reach language_.
    page_.SetLanguageSink([this](const QString& tag) { language_->SetTag(tag.toStdString()); });
    LoadPreferences();
    pages::AppSettingsPopup& settings = page_.AppSettings();
    settings.NotifyLoaded();
    // The package has French texts: the desktop's, English, French.
    ASSERT_EQ(settings.LanguageRows(), (std::vector<int>{0, 3, 4}));
    // Picks by row, not by language number: row 2 of {0, 3, 4} is language 4, which is the index
    // expected in the document below.
    settings.LanguageComboBox()->userSelect(2);
    settings.LanguageComboBox()->userCloseDropDown();
    SavePreferences();
    EXPECT_EQ(document_->General().LanguageSettingsIndex, 4);
    // Reads the tag from the file by itself, without the document, so it also proves that the save
    // reached the disk.
    EXPECT_EQ(ReadDisplayLanguage(Saved()), "fr");
    // The desktop's own: no tag is kept, so a later change of the desktop's language is followed.
    settings.LanguageComboBox()->userSelect(0);
    settings.LanguageComboBox()->userCloseDropDown();
    SavePreferences();
    EXPECT_EQ(ReadDisplayLanguage(Saved()), "");
    EXPECT_EQ(document_->General().LanguageSettingsIndex, 0);
    EXPECT_EQ(ReadDisplayLanguage(settingsFolder_ / "missing.xml"), "");
}

}  // namespace
}  // namespace tamborelle
