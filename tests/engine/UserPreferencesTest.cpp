// The user preferences document: byte-stable round trip of every key, the
// packaged default, per-key fallback for missing, damaged and truncated
// files, the mappings of particular keys and a save that fails on a full disk.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "core/system/DialogRequestQueue.h"
#include "engine/UserPreferences.h"
#include "platform/storage/StorageFaults.h"
#include "platform/storage/SystemErrors.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {
namespace {

// A file that cannot be opened gives an empty string, the same as an empty file, so callers that
// need to tell the two apart check for existence first.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The stream is a temporary that is flushed and closed at the end of the statement, so a Load
// straight after the call sees every byte.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every key away from its initial value.
GeneralPreferences ChangedPreferences() {
    GeneralPreferences p;
    p.WasFullScreen = true;
    p.RememberTouchRejection = false;
    p.DialFullScreen = false;
    // The value has to be one that reading leaves alone: 2 comes back as 2, while 1 would come
    // back as 0 and 4 as 2, which would break the round trip.
    p.CurrentJPVstate = 2;
    // The accented letters take two bytes each in UTF-8, and the markup characters must be escaped
    // on writing and restored on reading.
    p.CurrJDRname = u"Sketches \u00e9t\u00e9 <&>";
    p.RecognizeSpeech = true;
    p.RecognizeSpeechPreserveBattery = false;
    p.DisableSpeech = true;
    p.RGBZeroToTwoFiftyFive = true;
    p.BrushCursorVisible = false;
    p.CrossHairsVisible = true;
    p.BrushCursorVisibleWhilePainting = true;
    p.BrushCursorVisibleForIntegratedStylus = false;
    p.DesktopUIOverride = true;
    p.StrokeProximityHidesUi = false;
    p.DisplayToolTips = false;
    p.LanguageSettingsIndex = 3;
    p.ControlsOverlayColor = {0.5f, 0.25f, 0.125f};
    // Unlike the halves and quarters used elsewhere, these floats have no exact binary form, so
    // the round trip holds only if enough digits are written to read back the identical float.
    p.CanvasBackgroundColor = {0.1f, 0.2f, 0.3f};
    p.TouchButtonSize = 1.5f;
    p.FatBits = true;
    p.LayersPaletteIsVerbose = true;
    p.RotationGestureGravityWellStrength = 0.5f;
    p.ScaleGestureGravityWellStrength = 0.25f;
    p.CanvasRotationSnappingAngle = 45.0f;
    p.PalmRejectionWarning = true;
    p.FocusOnPen = false;
    p.ShowDialTransformOrigin = true;
    p.TiltMuteOverride = true;
    p.TiltStartAngleOverride = true;
    p.TiltTypeOverride = 60.0f;
    p.ApplyStrokeSmoothing = true;
    p.InputSmoothingType = 3;
    p.SmoothPosition = false;
    p.SmoothPressure = true;
    p.DampeningFactor = 0.5f;
    p.DampeningSpeedFactor = 0.25f;
    p.DampenMovementsSpeedType = 2;
    p.TwoFingerTapPerformsUndo = false;
    p.ThreeFingerTapPerformsRedo = false;
    p.HapticsActiveType = 3;
    p.ControlsHapticsStrength = 0.5f;
    p.CanvasHapticsStrength = 0.25f;
    p.HoverHapticsStrength = 0.125f;
    p.HoverHapticsEnabled = false;
    p.TransformInterpolationFilter = 2;
    p.DisplayInterpolationFilter = 3;
    p.LeashInUse = true;
    p.LeashLengthInMM = 25.0f;
    return p;
}

// Every flag flipped from its default, the three never read back before among them.
SpeedDialFlags ChangedSpeedDial() {
    SpeedDialFlags flags = DefaultSpeedDialFlags();
    for (bool& flag : flags) {
        flag = !flag;
    }
    return flags;
}

// A section that records what it was given.
struct RecordingSection {
    // Counts the calls of the reading function, so a section present in both the packaged default
    // and the saved file ends at 2, and one found only in the default at 1.
    int loads = 0;
    std::string seenValue;
    // The writing function holds its own copies of the name and value, but the reading one keeps a
    // pointer to this object, which must therefore stay alive and in place for as long as the
    // preferences may call Load.
    PreferencesSection Make(const std::string& name, const std::string& value) {
        return {name,
                [name, value](tinyxml2::XMLDocument& document, tinyxml2::XMLElement* root) {
                    // Elements belong to the document that made them, so they are created through
                    // it and linked under its root, never allocated or freed here.
                    auto* element = document.NewElement(name.c_str());
                    auto* child = document.NewElement("Value");
                    child->SetText(value.c_str());
                    element->InsertEndChild(child);
                    root->InsertEndChild(element);
                },
                [this](const tinyxml2::XMLElement* element) {
                    ++loads;
                    const auto* child = element->FirstChildElement("Value");
                    // A missing or empty Value is recorded as an empty string, because GetText
                    // returns null when there is no text. Each read overwrites the last, so the
                    // final section read decides what is seen.
                    seenValue = child != nullptr && child->GetText() != nullptr ? child->GetText() : "";
                    return tinyxml2::XML_SUCCESS;
                }};
    }
};

// Runs each test against the one real path that SavedPath gives, removing the files before and
// after it. Because the path is shared, tests running at the same time would disturb each other.
class UserPreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before RemoveFiles, which derives every name it deletes from this path.
        saved = UserPreferences::SavedPath();
        RemoveFiles();
        // Requests left over from earlier tests are dropped, so one popped later in a test comes
        // from that test's own Load.
        while (TryPopDialogRequest()) {
        }
    }
    void TearDown() override { RemoveFiles(); }
    void RemoveFiles() const {
        // Removing a file that does not exist is not an error for this call, so the same cleanup
        // serves a test that left nothing behind.
        std::filesystem::remove(saved);
        std::filesystem::remove(saved.parent_path() / ("temp" + saved.filename().string()));
        // These are the three names the truncation test fills. A leftover one would shift the next
        // free name, and the suffix expected there would no longer match.
        for (const std::string suffix : {"", "-2", "-3"}) {
            std::filesystem::remove(Aside(suffix));
        }
    }
    std::filesystem::path Aside(const std::string& suffix) const {
        return saved.parent_path() / ("PersistentUserPreferences.damaged" + suffix + ".xml");
    }

    // The saved document with the named key removed from its text.
    static std::string WithoutKey(std::string text, const std::string& key) {
        // Cuts from the opening tag through the end of its line, so it relies on each key having a
        // line to itself. The search takes the first tag that begins with the name, and a key that
        // is not there makes erase throw.
        const auto start = text.find("<" + key);
        const auto close = text.find('\n', start);
        text.erase(start, close - start + 1);
        return text;
    }
    static std::string Replace(std::string text, const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        // A failed search is reported and the text returned unchanged. The fatal ASSERT form
        // cannot be used here because it returns without a value, which a function returning a
        // string does not allow.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) {
            text.replace(at, from.size(), to);
        }
        return text;
    }
    // Gives the text of a complete file and also leaves that file at the saved path, so a test can
    // edit the text and write it back, or compare against it later. No extra sections are
    // registered.
    std::string SaveChanged() {
        UserPreferences prefs;
        prefs.SetGeneral(ChangedPreferences());
        prefs.SetSpeedDial(ChangedSpeedDial());
        EXPECT_EQ(prefs.Save(), 0u);
        return ReadBytes(saved);
    }

    std::filesystem::path saved;
};

TEST_F(UserPreferencesTest, EveryKeyRoundTripsAndASecondSaveIsByteIdentical) {
    RecordingSection tools;
    UserPreferences first;
    first.SetGeneral(ChangedPreferences());
    first.SetSpeedDial(ChangedSpeedDial());
    first.AddSection(tools.Make("ToolStateBroker", "seven"));
    ASSERT_EQ(first.Save(), 0u);
    const std::string written = ReadBytes(saved);

    // Well-formed for another parser too, and without a declaration before the root.
    const std::string lint = "xmllint --noout '" + saved.string() + "' 2>&1";
    // The command's exit status is what is tested, so xmllint has to be installed where the tests
    // run; without it the shell reports a failure too.
    EXPECT_EQ(std::system(lint.c_str()), 0);
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // prefix test. The element name is the spelling the lookups use, so it has to stay exactly as
    // it is.
    EXPECT_EQ(written.rfind("<TamborelleSettings>\n    <UserPrefeences>\n", 0), 0u) << written.substr(0, 80);

    UserPreferences second;
    RecordingSection reread;
    // The value given here is used only for writing, and seenValue is filled from the files alone.
    // It repeats the first object's value so that the second save can produce the same bytes.
    second.AddSection(reread.Make("ToolStateBroker", "seven"));
    EXPECT_EQ(second.Load(), tinyxml2::XML_SUCCESS);
    EXPECT_EQ(second.General(), ChangedPreferences());
    EXPECT_EQ(second.SpeedDial(), ChangedSpeedDial());
    // The packaged default's section first, then the saved one over it.
    EXPECT_EQ(reread.loads, 2);
    EXPECT_EQ(reread.seenValue, "seven");

    ASSERT_EQ(second.Save(), 0u);
    EXPECT_EQ(ReadBytes(saved), written);
}

TEST_F(UserPreferencesTest, FirstStartReadsThePackagedDefaultWithEveryKey) {
    UserPreferences prefs;
    // Starting from changed values shows that Load really puts the defaults in place, even though
    // it returns the error for a missing file.
    prefs.SetGeneral(ChangedPreferences());
    prefs.SetSpeedDial(ChangedSpeedDial());
    EXPECT_EQ(prefs.Load(), tinyxml2::XML_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(prefs.General(), GeneralPreferences{});
    EXPECT_EQ(prefs.SpeedDial(), DefaultSpeedDialFlags());

    // Nothing missing from the viewer's sections, and the tool state finds all of its keys.
    EXPECT_EQ(prefs.ReadGeneralPreferences(prefs.FindPreferencesElement("UserPrefeences")),
              tinyxml2::XML_SUCCESS);
    EXPECT_EQ(prefs.ReadSpeedDialPreferences(prefs.FindPreferencesElement("SpeedDial")),
              tinyxml2::XML_SUCCESS);
    ToolStateBroker broker;
    EXPECT_EQ(broker.LoadFromXML(prefs.FindPreferencesElement("ToolStateBroker")), tinyxml2::XML_SUCCESS);
    EXPECT_NE(prefs.FindPreferencesElement("HSVPicker"), nullptr);
    EXPECT_EQ(prefs.FindPreferencesElement("Nothing"), nullptr);
}

TEST_F(UserPreferencesTest, MissingKeysAndSectionsKeepTheirDefaultsAndStopNothingElse) {
    RecordingSection writer;
    UserPreferences original;
    original.SetGeneral(ChangedPreferences());
    original.SetSpeedDial(ChangedSpeedDial());
    // Only the picker section is saved, so the file lacks a ToolStateBroker element altogether, in
    // addition to the three keys cut out below.
    original.AddSection(writer.Make("HSVPicker", "picker"));
    ASSERT_EQ(original.Save(), 0u);
    std::string text = ReadBytes(saved);
    text = WithoutKey(text, "CurrentJPVstate");
    text = WithoutKey(text, "LeashLengthInMM");
    text = WithoutKey(text, "TipRadiusSpeedDial");
    WriteBytes(saved, text);

    UserPreferences prefs;
    RecordingSection absent;
    RecordingSection picker;
    prefs.AddSection(absent.Make("ToolStateBroker", ""));
    prefs.AddSection(picker.Make("HSVPicker", ""));
    // A missing key is reported through the result, yet all that could be read has been applied,
    // so this error does not mean that the load was abandoned.
    EXPECT_EQ(prefs.Load(), tinyxml2::XML_ERROR_PARSING_ELEMENT);

    GeneralPreferences expected = ChangedPreferences();
    expected.CurrentJPVstate = GeneralPreferences{}.CurrentJPVstate;
    expected.LeashLengthInMM = GeneralPreferences{}.LeashLengthInMM;
    EXPECT_EQ(prefs.General(), expected);
    SpeedDialFlags expectedDial = ChangedSpeedDial();
    // TipRadiusSpeedDial is the flag at index 0; the others keep their saved, flipped values.
    expectedDial[0] = DefaultSpeedDialFlags()[0];
    EXPECT_EQ(prefs.SpeedDial(), expectedDial);
    // The sections after the gaps are still read: the saved file's picker
    // section, and the packaged default's tool state in place of the missing one.
    EXPECT_EQ(picker.seenValue, "picker");
    EXPECT_EQ(absent.loads, 1);
    EXPECT_NE(prefs.FindPreferencesElement("ToolStateBroker"), nullptr);
}

TEST_F(UserPreferencesTest, DamagedValuesFallBackOneByOne) {
    std::string text = SaveChanged();
    // A key that is present with an unusable value falls back silently and Load still succeeds,
    // whereas a key that is absent makes it return a parsing error.
    text = Replace(text, "<FatBits>true</FatBits>", "<FatBits>maybe</FatBits>");
    text = Replace(text, "<TouchButtonSize>1.5</TouchButtonSize>", "<TouchButtonSize>1,5</TouchButtonSize>");
    // The C and C++ number parsers accept "nan" as a float, so a successful conversion is not
    // enough for a value to be kept.
    text =
        Replace(text, "<TiltTypeOverride>60</TiltTypeOverride>", "<TiltTypeOverride>nan</TiltTypeOverride>");
    text = Replace(text, "<LanguageSettingsIndex>3</LanguageSettingsIndex>",
                   "<LanguageSettingsIndex></LanguageSettingsIndex>");
    // With one attribute renamed the whole colour falls back, though Green and Blue are still
    // valid. The search text stops before the closing quote so that it matches however many digits
    // follow, and the overlay colour's red of 0.5 cannot match.
    text = Replace(text, "Red=\"0.1", "Rouge=\"0.1");
    WriteBytes(saved, text);

    UserPreferences prefs;
    EXPECT_EQ(prefs.Load(), tinyxml2::XML_SUCCESS);
    GeneralPreferences expected = ChangedPreferences();
    const GeneralPreferences initial;
    expected.FatBits = initial.FatBits;
    expected.TouchButtonSize = initial.TouchButtonSize;
    expected.TiltTypeOverride = initial.TiltTypeOverride;
    expected.LanguageSettingsIndex = initial.LanguageSettingsIndex;
    expected.CanvasBackgroundColor = initial.CanvasBackgroundColor;
    EXPECT_EQ(prefs.General(), expected);
}

// A cut-short file falls back to the packaged default; it is kept aside under
// the next free damaged name, the user is told so, and the next save writes a
// whole file again.
TEST_F(UserPreferencesTest, ATruncatedFileFallsBackToThePackagedDefaultAndIsKeptAside) {
    const std::string text = SaveChanged();
    // The passes build on each other: nothing is removed between them, so the first damaged file
    // takes the plain name, the second "-2" and the third "-3". The zero length shows that an
    // empty file counts as damaged, not as absent.
    const std::pair<std::size_t, const char*> cases[] = {
        {0, ""}, {text.size() / 3, "-2"}, {text.size() - 3, "-3"}};
    for (const auto& [length, suffix] : cases) {
        SCOPED_TRACE(length);
        const std::string cut = text.substr(0, length);
        WriteBytes(saved, cut);
        UserPreferences prefs;
        prefs.SetGeneral(ChangedPreferences());
        EXPECT_NE(prefs.Load(), tinyxml2::XML_SUCCESS);
        EXPECT_EQ(prefs.General(), GeneralPreferences{});
        EXPECT_EQ(prefs.SpeedDial(), DefaultSpeedDialFlags());
        EXPECT_NE(prefs.FindPreferencesElement("ToolStateBroker"), nullptr);

        // The damaged file is moved rather than copied, which leaves the saved path free for the
        // save below.
        EXPECT_FALSE(std::filesystem::exists(saved));
        ASSERT_TRUE(std::filesystem::exists(Aside(suffix)));
        EXPECT_EQ(ReadBytes(Aside(suffix)), cut);
        // Popping the request in every pass also keeps the next pass from finding this one's
        // message.
        const std::optional<DialogRequest> told = TryPopDialogRequest();
        ASSERT_TRUE(told.has_value());
        EXPECT_NE(told->message.find(Aside(suffix).filename().string()), std::string::npos) << told->message;
        EXPECT_EQ(prefs.Save(), 0u);
        UserPreferences reread;
        EXPECT_EQ(reread.Load(), tinyxml2::XML_SUCCESS);
    }
}

// A damaged file that cannot be moved aside is never saved over.
TEST_F(UserPreferencesTest, ADamagedFileThatCannotBeMovedIsNotSavedOver) {
    const std::string damaged = "<TamborelleSettings><UserPrefeences>";
    WriteBytes(saved, damaged);
    UserPreferences prefs;
    {
        // The rename failure lasts only for this block. By the time Save is called renames work
        // again, so its refusal comes from what the object remembers of the failed Load.
        platform::ScopedStorageFaults renames({.renameErrno = EACCES});
        EXPECT_NE(prefs.Load(), tinyxml2::XML_SUCCESS);
    }
    const std::optional<DialogRequest> told = TryPopDialogRequest();
    ASSERT_TRUE(told.has_value());
    EXPECT_NE(told->message.find("could not be moved aside"), std::string::npos) << told->message;
    EXPECT_EQ(prefs.Save(), UserPreferences::kSavesHeldBack);
    EXPECT_EQ(ReadBytes(saved), damaged);
}

TEST_F(UserPreferencesTest, ParticularKeysAreMappedOnReading) {
    struct Case {
        const char* xml;
        GeneralPreferences expected;
    };
    // Builds an expected result from the defaults with one change, so each case also checks that
    // no other key moved.
    auto with = [](auto change) {
        GeneralPreferences p;
        change(p);
        return p;
    };
    // Some stored numbers are translated: 4 becomes 2 and 1 becomes 0 for CurrentJPVstate, and 0
    // becomes 5 for InputSmoothingType. A fraction is cut, not rounded, so 2.75 gives 2. Values
    // out of range, such as 9 or a colour with one component of 9, leave the default, and the
    // colour does so as a whole.
    const Case cases[] = {
        {"<CurrentJPVstate>4</CurrentJPVstate>", with([](auto& p) { p.CurrentJPVstate = 2; })},
        {"<CurrentJPVstate>1</CurrentJPVstate>", with([](auto& p) { p.CurrentJPVstate = 0; })},
        {"<CurrentJPVstate>2</CurrentJPVstate>", with([](auto& p) { p.CurrentJPVstate = 2; })},
        {"<CurrentJPVstate>9</CurrentJPVstate>", GeneralPreferences{}},
        {"<InputSmoothingType>0</InputSmoothingType>", with([](auto& p) { p.InputSmoothingType = 5; })},
        {"<InputSmoothingType>2</InputSmoothingType>", with([](auto& p) { p.InputSmoothingType = 2; })},
        {"<DampenMovementsSpeedType>2.75</DampenMovementsSpeedType>",
         with([](auto& p) { p.DampenMovementsSpeedType = 2; })},
        {"<HapticsActiveType>4</HapticsActiveType>", GeneralPreferences{}},
        {"<ControlsOverlayColor Red=\"1\" Green=\"0.5\" Blue=\"9\"/>", GeneralPreferences{}},
        {"<ControlsOverlayColor Red=\"1\" Green=\"0.5\" Blue=\"0.25\"/>", with([](auto& p) {
             p.ControlsOverlayColor = {1.0f, 0.5f, 0.25f};
         })},
        {"<CanvasBackgroundColor Red=\"0.1\" Green=\"0.2\" Blue=\"0.3\"/>", with([](auto& p) {
             p.CanvasBackgroundColor = {0.1f, 0.2f, 0.3f};
         })},
        {"<FatBits>true</FatBits>", with([](auto& p) { p.FatBits = true; })},
        {"<CurrJDRname>Caf\xc3\xa9</CurrJDRname>", with([](auto& p) { p.CurrJDRname = u"Caf\u00e9"; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse((std::string("<UserPrefeences>") + c.xml + "</UserPrefeences>").c_str()),
                  tinyxml2::XML_SUCCESS);
        UserPreferences prefs;
        // Each document holds a single key, so all the others are missing and the error is
        // expected every time; the one key present is still applied.
        EXPECT_EQ(prefs.ReadGeneralPreferences(document.FirstChildElement()),
                  tinyxml2::XML_ERROR_PARSING_ELEMENT);
        EXPECT_EQ(prefs.General(), c.expected);
    }
}

TEST_F(UserPreferencesTest, ASaveOnAFullDiskKeepsThePreviousFile) {
    const std::string before = SaveChanged();
    // This object holds the defaults, not the changed values already on disk, so even a partly
    // successful overwrite would show up in the byte comparison.
    UserPreferences prefs;
    {
        // The failure is limited to this block, so the checks after it read the file under normal
        // conditions. Save has to hand back the disk-full code, not merely some error.
        platform::ScopedStorageFaults full({.writeErrno = ENOSPC, .writeLimitBytes = 100});
        EXPECT_EQ(prefs.Save(), platform::SystemError::kHandleDiskFull);
    }
    EXPECT_EQ(ReadBytes(saved), before);
    UserPreferences reread;
    EXPECT_EQ(reread.Load(), tinyxml2::XML_SUCCESS);
    EXPECT_EQ(reread.General(), ChangedPreferences());
}

}  // namespace
}  // namespace tamborelle
