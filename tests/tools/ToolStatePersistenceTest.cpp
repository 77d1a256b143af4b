// The tool state's preferences element (round trip, mappings, validation of
// every key, damaged documents), the document's safe save, and the exchange
// of presets with the brush tools.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ToolFakes.h"
#include "core/files/PreferencesXml.h"
#include "platform/storage/StorageFaults.h"
#include "tools/BuiltInBrushPresets.h"
#include "tools/ToolPresetInstaller.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {
namespace {

using testing::FakeGraphics;
using testing::FakeStrokeBuilder;
using testing::FakeViewer;

// Drives a ToolStateBroker through its XML element, through settings files on disk and through
// preset sets. Brokers come from MakeBroker and share the fixture's fake viewer and graphics; Load
// feeds them XML text and Write turns their state back into text, so two brokers count as equal
// when that text matches. File tests work inside a folder of their own, which SetUp empties and
// TearDown removes. The preset tests at the end queue or install sets and then look at the tools,
// the finger preset and the viewer's change count. The queue of pending imports is static and
// outlives a fixture, so its test drains it first.
class PersistenceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run side by side out of each
        // other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("tamborelle-tools-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed never reached TearDown, and its process id can come round again.
        // The folder has to start empty because one test counts the entries in it.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path = folder / "PersistentUserPreferences.xml";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Each broker gets its own stroke builder but the fixture's viewer, so viewer counters add up
    // over the brokers of a test. The check is an EXPECT because a fatal ASSERT can't be used in a
    // function that returns a value.
    std::unique_ptr<ToolStateBroker> MakeBroker() {
        auto broker = std::make_unique<ToolStateBroker>();
        EXPECT_TRUE(broker->CreateDefaultTools(viewer, graphics, std::make_shared<FakeStrokeBuilder>()));
        return broker;
    }
    // Prints the broker's element under a fresh root of the same name Load uses. The returned
    // string is a copy, so it outlives the printer and the document that owns the nodes.
    static std::string Write(const ToolStateBroker& broker) {
        tinyxml2::XMLDocument document;
        auto* root = document.NewElement("TamborelleSettings");
        document.InsertEndChild(root);
        broker.SaveToXML(document, root);
        tinyxml2::XMLPrinter printer;
        document.Print(&printer);
        return printer.CStr();
    }
    // Loads the element of a document with the given children.
    static tinyxml2::XMLError Load(ToolStateBroker& broker, const std::string& children) {
        // The document is gone when this returns, so the caller gets only the broker's error code.
        // The children are pasted in unescaped and must be well formed; a typo in a test fails the
        // parse check below, not the broker's reading.
        tinyxml2::XMLDocument document;
        const std::string text =
            "<TamborelleSettings><ToolStateBroker>" + children + "</ToolStateBroker></TamborelleSettings>";
        EXPECT_EQ(document.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
        return broker.LoadFromXML(document.RootElement()->FirstChildElement("ToolStateBroker"));
    }
    // Binary mode keeps the bytes as they are on disk, which the byte comparisons need. A file
    // that can't be opened gives an empty string, not an error.
    static std::string ReadFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::shared_ptr<FakeViewer> viewer = std::make_shared<FakeViewer>();
    std::shared_ptr<FakeGraphics> graphics = std::make_shared<FakeGraphics>();
    std::filesystem::path folder;
    std::filesystem::path path;
};

// Every key with a usable value, in the order written.
const char* const kFullElement =
    "<RightClickEyeDropper>false</RightClickEyeDropper><TouchCanPaint>false</TouchCanPaint>"
    "<UseIndependentTouchTool>true</UseIndependentTouchTool><SingleFingerPanning>false</SingleFingerPanning>"
    "<StylusCanPaint>false</StylusCanPaint><EraserFunction>2</EraserFunction>"
    "<EraserToolFunction2>6</EraserToolFunction2><FingerUseFunction>1</FingerUseFunction>"
    "<FingerUseToolFunction2>3</FingerUseToolFunction2>"
    "<StylusEraserColor Red=\"0.1\" Green=\"0.33333334\" Blue=\"1\"/>"
    "<FingerUseColor Red=\"0.25\" Green=\"0.5\" Blue=\"0.75\"/>"
    "<CurrentTool>5</CurrentTool><LastPaintTool>5</LastPaintTool><LastSelectionTool>20</LastSelectionTool>"
    "<LastNonEraserPaintTool>4</LastNonEraserPaintTool>";

// The state goes from text to a broker, to a file, to a second broker and back to text. A value
// that is dropped, rounded or reformatted on the way shows up in the last comparison.
TEST_F(PersistenceTest, WriteReadWriteGivesIdenticalBytes) {
    auto first = MakeBroker();
    ASSERT_EQ(Load(*first, kFullElement), tinyxml2::XML_SUCCESS);
    EXPECT_FALSE(first->RightClickEyeDropper());
    EXPECT_EQ(first->EraserFunction(), 2);
    // The two tool functions are stored as tool types and resolved to tools: 6 and 3 must give the
    // very objects that ToolAt returns for 6 and 3.
    EXPECT_EQ(first->StylusEraserTool(), first->ToolAt(6));
    EXPECT_EQ(first->FingerTool(), first->ToolAt(3));
    EXPECT_EQ(first->CurrentPosition(), 5u);
    EXPECT_EQ(first->LastSelectionTool(), 20u);
    EXPECT_FLOAT_EQ(first->StylusEraserColor().green, 1.0f / 3.0f);

    tinyxml2::XMLDocument document;
    auto* root = document.NewElement("TamborelleSettings");
    document.InsertEndChild(root);
    first->SaveToXML(document, root);
    ASSERT_EQ(SaveXmlDocument(document, path), 0u);
    const std::string written = ReadFile(path);
    // The colour must come out in the same digits it was read from: 0.1 stays 0.1 and doesn't grow
    // a tail of float digits, while a third keeps all eight digits it needs to read back exactly.
    EXPECT_NE(written.find("<StylusEraserColor Red=\"0.1\" Green=\"0.33333334\" Blue=\"1\"/>"),
              std::string::npos);
    // Nothing in the element needs a comma, so one found here would be a decimal comma from the
    // locale.
    EXPECT_EQ(written.find(','), std::string::npos);

    tinyxml2::XMLDocument loaded;
    ASSERT_EQ(LoadXmlDocument(loaded, path), tinyxml2::XML_SUCCESS);
    auto second = MakeBroker();
    ASSERT_EQ(second->LoadFromXML(loaded.RootElement()->FirstChildElement("ToolStateBroker")),
              tinyxml2::XML_SUCCESS);
    // One side was printed in memory and the other read from the file, so this also ties the
    // layout SaveXmlDocument writes to that of a plain XMLPrinter.
    EXPECT_EQ(Write(*second), written);
}

TEST_F(PersistenceTest, PalmRejectionIsKeptAndAnElementSavedWithoutItIsStillComplete) {
    auto first = MakeBroker();
    first->SetPalmRejection(true);
    const std::string written = Write(*first);
    EXPECT_NE(written.find("<PalmRejection>true</PalmRejection>"), std::string::npos);
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(written.c_str()), tinyxml2::XML_SUCCESS);
    auto second = MakeBroker();
    second->LoadFromXML(document.RootElement()->FirstChildElement("ToolStateBroker"));
    EXPECT_TRUE(second->PalmRejection());

    auto older = MakeBroker();
    // Set by hand before loading, so that the next check doesn't rest on the broker's default.
    older->SetPalmRejection(true);
    EXPECT_EQ(Load(*older, kFullElement), tinyxml2::XML_SUCCESS);
    EXPECT_TRUE(older->PalmRejection()) << "a missing key keeps the value";
    EXPECT_EQ(Load(*older, std::string(kFullElement) + "<PalmRejection>maybe</PalmRejection>"),
              tinyxml2::XML_SUCCESS);
    EXPECT_TRUE(older->PalmRejection()) << "so does one that is not a flag";
    // An explicit false must get through; otherwise the two checks above would also pass for a
    // broker that ignored the key.
    Load(*older, std::string(kFullElement) + "<PalmRejection>false</PalmRejection>");
    EXPECT_FALSE(older->PalmRejection());
}

// The chosen well and paper pot go with the tool; an element without them
// (or with an index out of reach) keeps what the broker had.
TEST_F(PersistenceTest, TheChosenWellAndPaperPotAreKeptAndOptional) {
    auto first = MakeBroker();
    first->SetChosenMaterials(4, 2);
    const std::string written = Write(*first);
    EXPECT_NE(written.find("<CurrentColorWell>4</CurrentColorWell>"), std::string::npos) << written;
    EXPECT_NE(written.find("<CurrentPaperPot>2</CurrentPaperPot>"), std::string::npos) << written;
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(written.c_str()), tinyxml2::XML_SUCCESS);
    auto second = MakeBroker();
    ASSERT_EQ(second->LoadFromXML(document.RootElement()->FirstChildElement("ToolStateBroker")),
              tinyxml2::XML_SUCCESS);
    EXPECT_EQ(second->ChosenColorWell(), 4u);
    EXPECT_EQ(second->ChosenPaperPot(), 2u);

    // The broker starts each case with well 4 and pot 2. Indexes -1 and 99 and the word red leave
    // them as they were, and the load still succeeds. The last case shows that 0 is a real index
    // and not taken for a missing value.
    const struct {
        const char* extra;
        std::uint32_t well;
        std::uint32_t pot;
    } cases[] = {{"", 4, 2},
                 {"<CurrentColorWell>-1</CurrentColorWell><CurrentPaperPot>99</CurrentPaperPot>", 4, 2},
                 {"<CurrentColorWell>red</CurrentColorWell>", 4, 2},
                 {"<CurrentColorWell>0</CurrentColorWell><CurrentPaperPot>1</CurrentPaperPot>", 0, 1}};
    for (const auto& c : cases) {
        auto older = MakeBroker();
        older->SetChosenMaterials(4, 2);
        EXPECT_EQ(Load(*older, std::string(kFullElement) + c.extra), tinyxml2::XML_SUCCESS) << c.extra;
        EXPECT_EQ(older->ChosenColorWell(), c.well) << c.extra;
        EXPECT_EQ(older->ChosenPaperPot(), c.pot) << c.extra;
    }
}

TEST_F(PersistenceTest, StoredPositionsAreMappedAndTheTransformIsNotSaved) {
    // A stored number isn't always the position in the tool list: 8 selects position 11 and 23
    // selects 12, while 13 stays 13.
    const std::pair<const char*, std::uint32_t> table[] = {{"8", 11}, {"18", 17}, {"23", 12}, {"13", 13}};
    for (const auto& [stored, position] : table) {
        auto broker = MakeBroker();
        // The other keys are missing, so this load reports an error; the result is left unchecked
        // because the tool is applied all the same.
        Load(*broker, std::string("<CurrentTool>") + stored + "</CurrentTool>");
        EXPECT_EQ(broker->CurrentPosition(), position) << stored;
    }
    auto broker = MakeBroker();
    // Tool 7 comes first so there is an earlier tool to fall back on. With position 12 current,
    // the element still says 7.
    broker->SetCurrentTool(7, false, true);
    broker->SetCurrentTool(12, false, true);
    EXPECT_NE(Write(*broker).find("<CurrentTool>7</CurrentTool>"), std::string::npos);
}

TEST_F(PersistenceTest, UnusableValuesKeepTheDefaultsKeyByKey) {
    struct Case {
        const char* element;
        const char* what;
    };
    // Each element stands alone, so a failure points to one key. 4294967297 is 2^32 + 1: cut to 32
    // bits it would become 1, a valid position, so the range check has to come before any
    // narrowing. The colour cases have one bad channel beside two good ones.
    const Case cases[] = {
        {"<CurrentTool>22</CurrentTool>", "no tool at 22"},
        {"<CurrentTool>-1</CurrentTool>", "negative"},
        {"<CurrentTool>4294967297</CurrentTool>", "wraps to 1 as 32 bits"},
        {"<LastPaintTool>22</LastPaintTool>", "past the list"},
        {"<LastPaintTool>9</LastPaintTool>", "the zoom is no paint tool"},
        {"<LastPaintTool>abc</LastPaintTool>", "not a number"},
        {"<LastNonEraserPaintTool>0</LastNonEraserPaintTool>", "the eraser"},
        {"<LastSelectionTool>3</LastSelectionTool>", "the pencil is no selection tool"},
        {"<EraserFunction>5</EraserFunction>", "function out of range"},
        {"<FingerUseFunction>-1</FingerUseFunction>", "function out of range"},
        {"<EraserToolFunction2>8</EraserToolFunction2>", "no tool has type 8"},
        {"<FingerUseToolFunction2>88</FingerUseToolFunction2>", "no tool has type 88"},
        {"<TouchCanPaint>maybe</TouchCanPaint>", "not a bool"},
        {"<StylusEraserColor Red=\"0,5\" Green=\"1\" Blue=\"1\"/>", "a decimal comma"},
        {"<FingerUseColor Red=\"nan\" Green=\"1\" Blue=\"1\"/>", "not finite"},
    };
    // Comparing the whole element, not just the key under test, also catches a bad value that
    // disturbs a neighbouring setting.
    const std::string defaults = Write(*MakeBroker());
    for (const Case& c : cases) {
        auto broker = MakeBroker();
        Load(*broker, c.element);
        EXPECT_EQ(Write(*broker), defaults) << c.what;
    }
    // A restored last paint tool is safe to select.
    auto broker = MakeBroker();
    // 17 is refused as a paint tool, so LastPaintTool gives 1 although the zoom at 9 is current.
    // Selecting what it returns must then land on 1.
    Load(*broker, "<CurrentTool>9</CurrentTool><LastPaintTool>17</LastPaintTool>");
    EXPECT_EQ(broker->LastPaintTool(), 1u);
    broker->SetCurrentTool(broker->LastPaintTool(), true, true);
    EXPECT_EQ(broker->CurrentPosition(), 1u);
}

TEST_F(PersistenceTest, AMissingKeyIsReportedAndTheOthersAreStillRead) {
    std::string element = kFullElement;
    const std::string missing = "<StylusCanPaint>false</StylusCanPaint>";
    // If the text in kFullElement changes and is no longer found, erase throws out_of_range, so
    // the test can't go on with nothing removed.
    element.erase(element.find(missing), missing.size());
    auto broker = MakeBroker();
    // The error tells the caller that a key was absent, not that the load was abandoned: keys
    // before and after the gap have been applied.
    EXPECT_EQ(Load(*broker, element), tinyxml2::XML_ERROR_PARSING_ELEMENT);
    EXPECT_TRUE(broker->StylusCanPaint());   // kept
    EXPECT_EQ(broker->EraserFunction(), 2);  // read after the gap
    EXPECT_EQ(broker->LastNonEraserPaintTool(), 4u);
    // A document without the element hands over null, which gives the same error as a missing key.
    EXPECT_EQ(broker->LoadFromXML(nullptr), tinyxml2::XML_ERROR_PARSING_ELEMENT);
}

TEST_F(PersistenceTest, ADamagedFileLeavesTheDefaults) {
    auto broker = MakeBroker();
    const std::string defaults = Write(*broker);
    std::string full = "<TamborelleSettings><ToolStateBroker>" + std::string(kFullElement);
    // Half of the text ends with elements still open, so it can't parse. The temporary stream
    // closes at the end of the statement, so the bytes are on file before the load.
    std::ofstream(path, std::ios::binary) << full.substr(0, full.size() / 2);  // cut short
    tinyxml2::XMLDocument document;
    EXPECT_NE(LoadXmlDocument(document, path), tinyxml2::XML_SUCCESS);
    EXPECT_EQ(Write(*broker), defaults);
    EXPECT_EQ(LoadXmlDocument(document, folder / "absent.xml"), tinyxml2::XML_ERROR_FILE_NOT_FOUND);
}

// A settings document is read only up to its bound: a good one followed by
// spaces past it is refused unread, at the bound it is read.
TEST_F(PersistenceTest, ADocumentAboveItsBoundIsRefusedUnread) {
    const std::string document = "<TamborelleSettings/>";
    tinyxml2::XMLDocument loaded;
    // Pads the 21 characters of the document with spaces to exactly the limit, the largest size
    // still accepted.
    std::ofstream(path, std::ios::binary)
        << document << std::string(kXmlDocumentByteLimit - document.size(), ' ');
    EXPECT_EQ(LoadXmlDocument(loaded, path), tinyxml2::XML_SUCCESS);
    // One more space makes the file a byte too long but leaves the XML well formed, so only its
    // size can cause the refusal.
    std::ofstream(path, std::ios::binary | std::ios::app) << ' ';
    // Too large a file gives the same code as an absent one; a caller can't tell the two apart by
    // it.
    EXPECT_EQ(LoadXmlDocument(loaded, path), tinyxml2::XML_ERROR_FILE_NOT_FOUND);
}

TEST_F(PersistenceTest, AFailedSaveKeepsThePreviousFile) {
    auto broker = MakeBroker();
    tinyxml2::XMLDocument document;
    auto* root = document.NewElement("TamborelleSettings");
    document.InsertEndChild(root);
    broker->SaveToXML(document, root);
    ASSERT_EQ(SaveXmlDocument(document, path), 0u);
    const std::string before = ReadFile(path);

    // The second document has to differ from the saved one, or a failed save that overwrote the
    // file would go unnoticed.
    broker->SetTouchCanPaint(false);
    tinyxml2::XMLDocument changed;
    auto* changedRoot = changed.NewElement("TamborelleSettings");
    changed.InsertEndChild(changedRoot);
    broker->SaveToXML(changed, changedRoot);
    // The faults hit the save at three stages: while writing, after 40 bytes; at the sync; and at
    // the rename. The old file has to survive all three, so it may be replaced only by the final
    // rename.
    for (const auto& faults :
         {platform::StorageFaults{.writeErrno = 28, .writeLimitBytes = 40},
          platform::StorageFaults{.syncErrno = 5}, platform::StorageFaults{.renameErrno = 5}}) {
        // The faults last only for one pass of the loop, so the next pass starts with its own and
        // the save after the loop runs without them.
        platform::ScopedStorageFaults scoped(faults);
        EXPECT_NE(SaveXmlDocument(changed, path), 0u);
    }
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);  // no temporary left
    // The same document now saves, which shows that the failures came from the faults and left
    // nothing behind that blocks another try.
    ASSERT_EQ(SaveXmlDocument(changed, path), 0u);
    EXPECT_NE(ReadFile(path).find("<TouchCanPaint>false</TouchCanPaint>"), std::string::npos);
}

TEST(PreferenceFloats, FormatAndParseInTheCLocale) {
    // The text is the shortest that reads back as the same float. 123456789 has no exact float;
    // the nearest is 123456792, written as 1.2345679e+08, and reading that gives 123456792 again.
    const std::pair<float, const char*> table[] = {{0.1f, "0.1"},
                                                   {1.0f, "1"},
                                                   {1.0f / 3.0f, "0.33333334"},
                                                   {123456789.0f, "1.2345679e+08"},
                                                   {0.0f, "0"}};
    for (const auto& [value, text] : table) {
        EXPECT_EQ(FormatPreferenceFloat(value), text);
        // Exact equality on purpose: a tolerance would hide a lost last digit.
        EXPECT_EQ(ParsePreferenceFloat(text), value);
    }
    // The parser has to be stricter than strtof, which skips the leading space, accepts inf and
    // stops quietly at the x or the comma.
    for (const char* bad : {"", "0,5", "1x", "inf", " 1"}) {
        EXPECT_FALSE(ParsePreferenceFloat(bad).has_value()) << bad;
    }
    EXPECT_FALSE(ParsePreferenceFloat(nullptr).has_value());
}

// Preset exchange

TEST_F(PersistenceTest, SavingAllPresetsGivesElevenListsInOrder) {
    auto broker = MakeBroker();
    const auto set = broker->CollectAllToolPresets();
    std::vector<std::uint32_t> types;
    for (const auto& list : set->Lists) {
        types.push_back(list.ToolType);
    }
    // The order is part of the result: type 2 leads, the other brush types follow in rising order,
    // and 99 and 100 close the set. The checks below rely on it, taking index 9 for the finger's
    // list.
    EXPECT_EQ(types, (std::vector<std::uint32_t>{2, 0, 1, 3, 4, 5, 6, 7, 13, 99, 100}));
    EXPECT_NE(set->Lists[0].CurrentPreset, nullptr);
    ASSERT_EQ(set->Lists[9].Presets.size(), 1u);
    // The list holds a separate object, so changing the collected set can't reach the broker's own
    // finger preset.
    EXPECT_NE(set->Lists[9].Presets[0], broker->FingerUsePaintSpec());
    EXPECT_EQ(set->Lists[9].CurrentPreset, nullptr);
}

TEST_F(PersistenceTest, ExportNames) {
    auto broker = MakeBroker();
    broker->SetCurrentTool(6, false, true);
    // The first flag limits the export to the current tool, the second to its current preset. Both
    // set give one list with one preset, and the name joins tool and preset.
    auto exported = broker->CollectPresetsForExport(true, true);
    EXPECT_EQ(exported.suggestedName, u"Nib-Dynamic Nib");
    ASSERT_EQ(exported.presets->Lists.size(), 1u);
    EXPECT_EQ(exported.presets->Lists[0].Presets.size(), 1u);

    exported = broker->CollectPresetsForExport(true, false);
    EXPECT_EQ(exported.suggestedName, u"Nib Presets");
    EXPECT_EQ(exported.presets->Lists.at(0).Presets.size(), 4u);

    exported = broker->CollectPresetsForExport(false, false);
    EXPECT_EQ(exported.suggestedName, u"All Tool Presets");
    // Nine lists against the eleven of CollectAllToolPresets.
    EXPECT_EQ(exported.presets->Lists.size(), 9u);

    // The zoom has no presets to export. The name then reads as for a full export while the set is
    // empty, so a caller must look at the lists and not at the name.
    broker->SetCurrentTool(9, false, true);
    exported = broker->CollectPresetsForExport(true, false);
    EXPECT_EQ(exported.suggestedName, u"All Tool Presets");
    EXPECT_TRUE(exported.presets->Lists.empty());
}

TEST_F(PersistenceTest, PendingImportWaitsForIdleToolsAndAppliesOneSet) {
    // The queue is shared by the whole process, and a set left over from another test would be
    // taken before this one.
    while (PendingBrushPresetImports::TakeOldest()) {
    }
    auto broker = MakeBroker();
    auto set = std::make_shared<PaintSpecPresets>();
    set->Append = false;
    ToolPresetList pens;
    pens.ToolType = 5;
    pens.Presets = {std::make_shared<PaintSpec>()};
    pens.Presets[0]->SetName(u"imported");
    ToolPresetList touch;
    touch.ToolType = 99;
    touch.Presets = {std::make_shared<PaintSpec>()};
    set->Lists = {pens, touch};
    PendingBrushPresetImports::Append(set);

    // Tool 1 isn't in the set, yet its interaction holds the import back. The set stays queued, so
    // a later call can still apply it.
    broker->ToolAt(1)->SetInteracting(true);
    EXPECT_FALSE(broker->ImportPendingPresets(nullptr));
    EXPECT_EQ(PendingBrushPresetImports::Count(), 1u);
    broker->ToolAt(1)->SetInteracting(false);

    EXPECT_TRUE(broker->ImportPendingPresets(nullptr));
    EXPECT_EQ(PendingBrushPresetImports::Count(), 0u);
    // With Append off the list replaces the pen's presets, leaving only the imported one, which
    // also becomes current.
    EXPECT_EQ(broker->ToolAt(5)->GetPresetCount(), 1u);
    EXPECT_EQ(broker->ToolAt(5)->GetPaintSpec()->Name(), u"imported");
    EXPECT_FALSE(broker->PresetImportInProgress());
    EXPECT_FALSE(broker->ImportPendingPresets(nullptr));  // nothing queued
}

TEST_F(PersistenceTest, InstallingThroughTheStoresInstaller) {
    auto broker = MakeBroker();
    std::vector<std::function<void()>> posted;
    // Jobs are collected instead of run, so the test decides when the install happens. The lambda
    // refers to posted, which therefore has to outlive the installer's use of it.
    ToolPresetInstaller installer(*broker, viewer, [&](std::function<void()> job) { posted.push_back(job); });

    const auto heldFinger = broker->FingerUsePaintSpec();
    auto set = std::make_shared<PaintSpecPresets>();
    ToolPresetList chalk;
    chalk.ToolType = 7;
    chalk.Presets = {std::make_shared<PaintSpec>(), std::make_shared<PaintSpec>()};
    chalk.SelectedIndex = 1;
    ToolPresetList touch;
    touch.ToolType = 99;
    touch.Presets = {std::make_shared<PaintSpec>()};
    touch.Presets[0]->SetName(u"finger");
    set->Lists = {chalk, touch};

    installer.ThreadSafeSetToolsFromPresets(set, false);
    EXPECT_EQ(broker->ToolAt(7)->GetPresetCount(), 4u);  // nothing before the job runs
    ASSERT_EQ(posted.size(), 1u);
    // Taken just before the job because the viewer's count covers everything since the fixture was
    // made. Two lists installed together must add only one notification.
    const int changes = viewer->toolChanges;
    posted[0]();
    EXPECT_EQ(viewer->toolChanges, changes + 1);
    EXPECT_EQ(broker->ToolAt(7)->GetPresetCount(), 2u);
    EXPECT_EQ(broker->ToolAt(7)->GetCurrentPresetIndex(), 1u);
    // The object a consumer may hold takes the values; the broker holds a fresh copy.
    EXPECT_EQ(heldFinger->Name(), u"finger");
    EXPECT_NE(broker->FingerUsePaintSpec(), heldFinger);
    EXPECT_EQ(broker->FingerUsePaintSpec()->Name(), u"finger");

    // Leaving touch and eraser alone.
    touch.Presets[0]->SetName(u"ignored");
    // The spec just renamed is the object the first install was given. The name staying at finger
    // therefore shows two things: the true flag skips the touch list, and the broker never kept
    // the set's own object.
    set->Lists = {touch};
    installer.ThreadSafeSetToolsFromPresets(set, true);
    posted[1]();
    EXPECT_EQ(broker->FingerUsePaintSpec()->Name(), u"finger");
}

TEST_F(PersistenceTest, RestoringTheFactoryArchiveGivesTheBuiltInPresets) {
    const auto bytes = BrushPresetArchive::WriteToBytes(*BuildBuiltInPresetSet(), BrushArchivePurpose::Save);
    std::filesystem::create_directories(folder / "package" / "cannedpresets");
    // The temporary stream is closed at the end of the statement, so the archive is complete
    // before the store opens it.
    std::ofstream(folder / "package" / "cannedpresets" / "defaultpresets.azb", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    auto broker = MakeBroker();
    // Presets the user changed since the start, the touch and pen-eraser ones
    // among them (the factory archive has lists for both).
    for (std::uint32_t position : {0u, 1u, 13u}) {
        broker->ToolAt(position)->SetPresets({std::make_shared<PaintSpec>()});
    }
    auto ownPreset = [](const char16_t* name) {
        auto spec = std::make_shared<PaintSpec>();
        spec->SetName(name);
        return spec;
    };
    broker->SetFingerPresetFrom(ownPreset(u"my finger"));
    broker->SetStylusEraserPresetFrom(ownPreset(u"my eraser end"));
    // Made without a function for posting jobs; the presets are in place as soon as
    // RestoreDefaultPresets returns, so the test can check them at once. The store keeps a pointer
    // to it, so it is declared first and destroyed last.
    ToolPresetInstaller installer(*broker, viewer);
    BrushPresetStore store({folder, folder / "package", &installer, nullptr, nullptr, nullptr});
    broker->RestoreDefaultPresets(store);

    auto fresh = MakeBroker();
    for (ToolType family : kBrushFamilies) {
        const auto& restored = broker->ToolAt(ToIndex(family));
        const auto& expected = fresh->ToolAt(ToIndex(family));
        // Fatal, because the loop below indexes both tools up to the expected count.
        ASSERT_EQ(restored->GetPresetCount(), expected->GetPresetCount()) << ToIndex(family);
        for (std::size_t i = 0; i < expected->GetPresetCount(); ++i) {
            EXPECT_EQ(restored->GetPreset(i)->Name(), expected->GetPreset(i)->Name());
            // Name and diameter stand for the whole preset here; other shape parameters aren't
            // compared.
            EXPECT_FLOAT_EQ(restored->GetPreset(i)->Shape()->Params().Diameter,
                            expected->GetPreset(i)->Shape()->Params().Diameter);
        }
    }
    // Restoring the defaults leaves the touch and pen-eraser presets alone.
    EXPECT_EQ(broker->FingerUsePaintSpec()->Name(), u"my finger");
    EXPECT_EQ(broker->StylusEraserPaintSpec()->Name(), u"my eraser end");
}

}  // namespace
}  // namespace tamborelle
