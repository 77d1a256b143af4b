// The bridges' and forwarders' edge cases, each in three columns: no Gopher,
// a Gopher without a viewer, and the engine (a viewer as the program makes
// it, over the headless device, with the program's tools). A column a row
// cannot be asked in (a forwarder needs its Gopher) is left empty.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CurrentLayerState.h"
#include "TransformPress.h"
#include "app/JournalViewerGopher.h"
#include "app/MainPage.h"
#include "app/bridges/CommandBridges.h"
#include "app/bridges/DrawingAidBridges.h"
#include "app/bridges/FileBridges.h"
#include "app/bridges/LayerBridges.h"
#include "app/bridges/PaperBridges.h"
#include "app/bridges/PreferenceBridges.h"
#include "app/bridges/PresetBridges.h"
#include "app/bridges/SwatchBridges.h"
#include "app/bridges/ToolOptionBridges.h"
#include "app/bridges/TransformBridges.h"
#include "brushes/PaperTexture.h"
#include "core/SymmetryParams.h"
#include "core/color/ColorConversions.h"
#include "core/color/ColorPalette.h"
#include "core/color/ColorWell.h"
#include "engine/GradientPicture.h"
#include "engine/IgnoringDialMenu.h"
#include "engine/RecordingPens.h"
#include "engine/StrokePreviewLinks.h"
#include "engine/ViewerPageFixture.h"
#include "engine/ViewerTransform.h"
#include "input/StylusHapticsGopher.h"
#include "io/ColorSwatchPalette.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "modes/transform/TransformTool.h"
#include "overlays/strokepreview/StrokePreviewPopup.h"
#include "overlays/transform/TransformModel.h"
#include "platform/storage/StorageFolders.h"
#include "support/ScopedEnvironment.h"
#include "tools/BaseBrushTool.h"
#include "tools/ToolStateBroker.h"
#include "undo/UndoSupervisor.h"
#include "view/ViewOverlay.h"

namespace tamborelle {
namespace {
// Its own namespace: a unity build puts several test files into one
// translation unit.
namespace bridge_edge_cases {

// The values index both kColumnNames and a row's expected answers, so they start at 0 and all
// three must keep the same order.
enum Column : std::size_t { kNoGopher, kNoViewer, kEngine };
constexpr const char* kColumnNames[] = {"no Gopher", "Gopher without viewer", "engine"};

using Answers = std::array<std::optional<double>, 3>;

// One edge case. Whatever it measures is packed into a single number so that all rows fit one
// loop: yes and no become 1 and 0, and several findings become the digits of one number.
struct Row {
    // Shown in the failure trace together with the column's name, so it should state the expected
    // behaviour.
    const char* name;
    // The row's measure in that column; nothing where it is not asked.
    std::function<std::optional<double>(Column)> run;
    // An empty entry must go with a run that returns nothing in that column, and the loop checks
    // the two against each other.
    Answers expected;
};

// A dial menu that counts the refreshes of its rings.
class RingRefreshCounter final : public test::IgnoringDialMenu {
  public:
    // Any notice other than Refresh adds nothing to the count.
    void NotifyRings(void (ViewOverlay::*notice)()) override {
        refreshes += notice == &ViewOverlay::Refresh ? 1 : 0;
    }
    int refreshes = 0;
};

// Counts the engine's notices it hears.
class NoticeCounter final : public ViewOverlay {
  public:
    NoticeCounter() : ViewOverlay(nullptr) {}
    void LayersDidChange() override { ++layers; }
    void IconStatesDidChange() override { ++icons; }
    int layers = 0;
    int icons = 0;
};

// The viewer, the journal and the renderer exist for the whole test. What changes between the
// columns is the published Gopher, so a row can look straight at viewer_ to see whether a bridge
// reached it.
class BridgeEdgeCasesTest : public test::ViewerPageTest {
  protected:
    void SetUp() override {
        RegisterModeTools();
        UseTransformPaletteStandIn({ViewerOverlayKind::SpeechVisualizer});
        UseStrokePreview();
        UseAppBarStandIn();
        penHaptics_ = pens_;
        ViewerPageTest::SetUp();
        ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
        ASSERT_TRUE(WaitForCurrentPage());
        DrawPageFrame();
    }
    // The Gopher goes before the viewer it was made with. The swatches and the tool maker are
    // static and outlive the fixture, so they are reset here for the next test in the process.
    void TearDown() override {
        SetJournalViewerGopher(nullptr);
        ColorSwatchPalette::ClearSwatches();
        ViewerPageTest::TearDown();
        ToolStateBroker::RegisterToolMaker({});
    }

    // Takes the previous Gopher away first, which is all that the first column needs. The second
    // gets neither viewer nor renderer but the same hub and dispatcher, so hub settings can still
    // answer there.
    void Publish(Column column) {
        SetJournalViewerGopher(nullptr);
        if (column == kNoViewer) {
            SetJournalViewerGopher(
                JournalViewerGopher::Create(nullptr, nullptr, HubReference(), dispatcher_, false));
        } else if (column == kEngine) {
            SetJournalViewerGopher(
                JournalViewerGopher::Create(viewer_, renderer_, HubReference(), dispatcher_, false));
        }
    }

    std::size_t LayerCount() {
        const auto page = viewer_->CurrentPage();
        // The stack is read under its own mutex. The lock ends with this function, so the count is
        // a snapshot.
        std::lock_guard lock(page->GetLayerStack()->Mutex());
        return page->GetLayerStack()->Layers().size();
    }

    // The current layer painted, the transform tool made current and a press
    // on the paint: the transform opens over it.
    std::shared_ptr<TransformModel> OpenTransform() {
        // Waits before the fill and again after the frame, so that neither the fill nor the press
        // meets a page that cannot be edited yet. The result is null when no transform opened, and
        // callers turn that into -1.
        WaitUntilEditable();
        viewer_->FillCurrentLayer(TRGBColor{0.2f, 0.6f, 0.3f}, 1.0f);
        DrawPageFrame();
        WaitUntilEditable();
        return test::PressWithTheTransformTool(*viewer_);
    }

    // A pen with an actuator for every pointer: what the haptics bridges play.
    std::shared_ptr<test::RecordingPens> pens_ = std::make_shared<test::RecordingPens>();
    using LayerState = test::CurrentLayerState;
    LayerState CurrentLayer() { return test::ReadCurrentLayer(*journal_, viewer_->CurrentPage()); }

    // A layer change through its bridge on the current layer, then, with the
    // engine, the viewer's undo: read after the change, tenfold, plus read
    // after the undo. -1 when the engine's change was not one undo step that
    // marked the journal changed, or when a change without it altered anything.
    double ChangeThenUndo(Column c, const std::function<void(std::uint64_t layerId)>& change,
                          double (*read)(const LayerState&)) {
        WaitUntilEditable();
        const LayerState before = CurrentLayer();
        change(before.id);
        const LayerState after = CurrentLayer();
        if (c != kEngine) {
            return after.steps == before.steps && after.changes == before.changes ? 10.0 * read(after) : -1.0;
        }
        if (after.steps != before.steps + 1 || after.changes == before.changes) {
            return -1.0;
        }
        viewer_->Undo();
        return 10.0 * read(after) + read(CurrentLayer());
    }

    static std::vector<SingleColorSwatch> Swatches(int count) {
        std::vector<SingleColorSwatch> swatches;
        for (int i = 0; i < count; ++i) {
            // The red part tells the swatches apart: five of them have 0, 0.2, 0.4, 0.6 and 0.8.
            // The name is the same for all.
            swatches.emplace_back(TRGBColor(0.2f * static_cast<float>(i), 0.0f, 0.0f), u"s");
        }
        return swatches;
    }
};

// The rows run in order on one viewer, and each runs in all columns before the next begins. A row
// that changes a tool, a preference or the journal's state in a way later rows depend on has to
// put it back itself. An answer of -1 means that the row's own preparation failed or that
// something came out in a wrong form; no row expects a negative number.
TEST_F(BridgeEdgeCasesTest, EachEdgeCaseInEveryColumn) {
    // Fetched anew at each call, because every column publishes another Gopher and a kept one
    // would be out of date.
    const auto gopher = [] { return GetJournalViewerGopher(); };
    const Row rows[] = {
        {"GetTransformScale (1, 1) and GetTransformRotation 0 without a transform",
         [](Column) {
             // Both bridges have an answer without a Gopher, so this row is asked in all three
             // columns.
             const auto [x, y] = GetTransformScale();
             return x == 1.0 && y == 1.0 && GetTransformRotation() == 0.0 ? 1.0 : 0.0;
         },
         {1, 1, 1}},
        {"GetTransformRotationAngle 0 without a transform",
         [&](Column c) -> std::optional<double> {
             // A forwarder is a method of the Gopher, and in this column there is none to call it
             // on.
             if (c == kNoGopher) {
                 return std::nullopt;
             }
             return gopher()->GetTransformRotationAngle();
         },
         {std::nullopt, 0, 0}},
        {"GetTransformRotationAngle of a transform turned by 370 degrees is 10",
         [&](Column c) -> std::optional<double> {
             if (c == kNoGopher) {
                 return std::nullopt;
             }
             if (c == kEngine && !OpenTransform()) {
                 return -1.0;
             }
             // A full turn is taken off: 370 - 360 = 10. Without a viewer there is no transform to
             // turn, and the angle read back is 0.
             gopher()->SetTransformRotationAngle(370.0);
             const double angle = gopher()->GetTransformRotationAngle();
             // Going back to the brush lays the transform down, so that the next row starts
             // without one.
             viewer_->Tools().SetCurrentTool(ToolPosition::kBrush, true, true);
             return angle;
         },
         {std::nullopt, 0, 10}},
        {"MoveTransformUp moves the open transform with the transform tool, nothing with the brush",
         [&](Column c) -> std::optional<double> {
             if (c == kNoGopher) {
                 return std::nullopt;
             }
             // Without a viewer the check is merely that the call returns; the 0 is given by the
             // row itself.
             if (c != kEngine) {
                 gopher()->MoveTransformUp(10.0f);
                 return 0.0;
             }
             const std::shared_ptr<TransformModel> model = OpenTransform();
             if (!model) {
                 return -1.0;
             }
             const double before = model->Composed().centreY;
             gopher()->MoveTransformUp(10.0f);
             // Up means a smaller centreY, so the new centre is subtracted from the old one and a
             // move of 10 counts as +10.
             const double moved = before - model->Composed().centreY;
             // The brush lays the transform down; the move then finds nothing to move.
             viewer_->Tools().SetCurrentTool(ToolPosition::kBrush, true, true);
             const TransformParameters laid = model->Composed();
             gopher()->MoveTransformUp(10.0f);
             // Gives 10 when the first move worked and the second changed nothing. If the laid
             // down transform had still moved, the answer would be 110.
             return moved + (model->Composed().centreY == laid.centreY ? 0.0 : 100.0);
         },
         {std::nullopt, 0, 10}},
        {"DeleteLayer while a transform is open lays it down, brings the brush back, then deletes",
         [&](Column c) -> std::optional<double> {
             std::uint64_t position = 0;
             if (c != kEngine) {
                 // Asked with no journal and no page: the bridge has to answer false without them.
                 return DeleteLayer(1, nullptr, nullptr, position) ? 1.0 : 0.0;
             }
             const auto journal = viewer_->CurrentJournal();
             const auto page = viewer_->CurrentPage();
             std::uint64_t added = 0;
             // A second layer is added first so that one remains after the deletion. The calls
             // stand in this order because the transform has to open with both layers there.
             if (!viewer_->AddNamedLayer(journal, page, added, u"Second", false, false) || !OpenTransform() ||
                 LayerCount() != 2) {
                 return -1.0;
             }
             const bool deleted = DeleteLayer(added, journal, page, position);
             // All four must hold: the bridge said yes, one layer is left, no transform is open,
             // and the brush is the current tool.
             return deleted && LayerCount() == 1 && !OpenTransformModel(*viewer_) &&
                            viewer_->Tools().GetCurrentToolType() == ToolType::Brush
                        ? 1.0
                        : 0.0;
         },
         {0, 0, 1}},
        // Ready: 100 answered true, 10 the brush back in place of the transform.
        // Not ready (the journal exporting): 1 refused with the transform kept.
        {"CancelCurrentToolIfPageReady ends the transform on a ready page, refuses on a busy one",
         [&](Column c) -> std::optional<double> {
             if (c == kNoGopher) {
                 return std::nullopt;
             }
             if (c != kEngine) {
                 return gopher()->CancelCurrentToolIfPageReady() ? 1.0 : 0.0;
             }
             if (!OpenTransform()) {
                 return -1.0;
             }
             const bool answered = gopher()->CancelCurrentToolIfPageReady();
             // Read before the transform tool is chosen again below, as it describes the state the
             // first call left.
             const bool brushBack =
                 viewer_->Tools().GetCurrentToolType() == ToolType::Brush && !OpenTransformModel(*viewer_);
             viewer_->Tools().SetCurrentTool(ToolPosition::kTransform, true, true);
             // Makes the page busy, so the same call must now refuse and leave the transform tool
             // in its place.
             journal_->SetExportState(2);
             const bool refused = !gopher()->CancelCurrentToolIfPageReady() &&
                                  viewer_->Tools().CurrentPosition() == ToolPosition::kTransform;
             // Set back at once, or the following rows would find the journal still exporting.
             // With the engine the digits add up to 100 + 10 + 1 = 111.
             journal_->SetExportState(0);
             viewer_->Tools().SetCurrentTool(ToolPosition::kBrush, true, true);
             return (answered ? 100.0 : 0.0) + (brushBack ? 10.0 : 0.0) + (refused ? 1.0 : 0.0);
         },
         {std::nullopt, 0, 111}},
        {"IsLeftHanded: false without a Gopher, true without a viewer, the desktop's with the engine",
         [&](Column c) {
             shell_->leftHanded = true;
             // The desktop's answer is taken over on a refresh, not when shell_->leftHanded is
             // set, so the refresh comes between the change and the question.
             RefreshHandPreference();
             const bool left = IsLeftHanded();
             shell_->leftHanded = false;
             if (c == kEngine) {
                 // The shell's flag is right-handed again by now. This second refresh passes that
                 // on to the engine, so the later rows do not run left-handed.
                 RefreshHandPreference();
             }
             return left ? 1.0 : 0.0;
         },
         {0, 1, 1}},
        {"DeleteColorSwatch with one swatch refuses and keeps it",
         [](Column) {
             // The palette is static and needs no Gopher, so all columns give the same answer. It
             // is filled anew each time because the previous column changed it.
             ColorSwatchPalette::ReplaceSwatches(Swatches(1));
             const bool deleted = DeleteColorSwatch(0);
             // The answer is the number of swatches left, 1 here; a deletion that went through
             // gives -1.
             return deleted ? -1.0 : static_cast<double>(ColorSwatchPalette::SwatchCount());
         },
         {1, 1, 1}},
        {"DeleteAllColorSwatches leaves the fifth of five, current",
         [](Column) {
             const std::vector<SingleColorSwatch> five = Swatches(5);
             ColorSwatchPalette::ReplaceSwatches(five);
             // Swatch 3 is made current on purpose: the one that stays is the last, five[4] with
             // red 0.8, and not the current one. The current index must then be 0, the one index
             // left.
             ColorSwatchPalette::SetCurrentIndex(3);
             const bool deleted = DeleteAllColorSwatches();
             return deleted && ColorSwatchPalette::SwatchCount() == 1 &&
                            ColorSwatchPalette::SnapshotSwatches()[0].color == five[4].color &&
                            ColorSwatchPalette::CurrentIndex() == 0
                        ? 1.0
                        : 0.0;
         },
         {1, 1, 1}},
        // The tool's own default with the engine (1.0 when the viewer has no bucket).
        {"GetBucketColorTolerance 0, 0.1, the bucket's",
         [](Column) { return GetBucketColorTolerance(); },
         {0, 0.1, 0.2}},
        {"SetSymmetryType stores the kind only with a page",
         [](Column) {
             SetSymmetryType(SymmetryParams::kSnowflake);
             // Read back through the bridge: without a page the kind is not kept and the answer
             // stays 0.
             return GetSymmetryType();
         },
         {0, 0, SymmetryParams::kSnowflake}},
        {"ToggleMaskLock flips the mask's lock",
         [&](Column c) {
             // Asks the viewer directly, so a bridge that does not reach it shows as no flip.
             const bool before = viewer_->FrisketEditingEnabled();
             ToggleMaskLock();
             const bool flipped = viewer_->FrisketEditingEnabled() != before;
             if (c == kEngine) {
                 // Flipped back with the engine alone, since in the other columns nothing was
                 // flipped.
                 ToggleMaskLock();
             }
             return flipped ? 1.0 : 0.0;
         },
         {0, 0, 1}},
        {"NotifyPaperParamsChanged with the journal information open changes the journal's paper",
         [&](Column) {
             // The paper's own parameters are changed first and the notice is sent afterwards, as
             // the notice carries no values of its own.
             const std::shared_ptr<PaperTexture> paper = viewer_->GetCurrentPaperTexture();
             if (!paper) {
                 return -1.0;
             }
             PaperParams changed = paper->GetPaperParams();
             changed.Scale = 1.75f;
             paper->SetParams(changed);
             // A copy taken before the notice, to prove afterwards that the page kept its papers
             // while the journal's default changed.
             const std::vector<PaperParams> pagePapers = viewer_->CurrentPage()->GetPaperParams();
             MainPage page;
             // This open panel is what directs the change to the journal.
             page.HostState(Host::InfoJournal).setIsOpen(true);
             NotifyPaperParamsChanged(page);
             // Runs whatever the notice left with the dispatcher before the journal is read.
             dispatcher_->RunPending();
             const bool journals = journal_->GetDefaultPaperParams().Scale == 1.75f;
             const bool pageKept = viewer_->CurrentPage()->GetPaperParams() == pagePapers;
             return journals && pageKept ? 1.0 : 0.0;
         },
         {0, 0, 1}},
        {"RestoreDefaultColorWells recolours the wells in place",
         [&](Column) {
             const std::shared_ptr<ColorPalette>& wells = viewer_->Colors();
             const std::size_t count = wells->GetWellCount();
             const std::shared_ptr<ColorWell> first = wells->GetWell(0);
             // Gives the first well another colour, with lightness 0.5, so there is something to
             // restore. In the columns without an engine it keeps that lightness and the answer is
             // 0.
             first->SetColor(THSLColor(0.3f, 1.0f, 0.5f));
             MainPage page;
             page.RestoreDefaultColorWells();
             const TRGBColor& black = ColorPalette::DefaultPaletteColors[0];
             const THSLColor expected = RGBToHSL(black.red, black.green, black.blue);
             // The same pointer and the same count prove that the wells were recoloured and not
             // replaced, so anyone holding a well keeps a valid one.
             const bool restored = wells->GetWell(0) == first && wells->GetWellCount() == count &&
                                   first->GetColor().lightness == expected.lightness;
             return restored ? 1.0 : 0.0;
         },
         {0, 0, 1}},
        // The files are the preset store's: exported in every column. Off the interface
        // thread the Gopher posts the brush notice, where it is counted.
        {"HandleExportBrushPresetsCommand: kinds 1-3 export, kind 4 nothing, each sends the brush notice",
         [&](Column) {
             std::vector<std::string> exported;
             MainPage page;
             // Records the two switches as text, so that the order of the exports and their
             // switches can be compared in one go.
             page.SetPresetFileCommands({nullptr, [&exported](bool toolOnly, bool presetOnly) {
                                             exported.push_back(std::string(toolOnly ? "tool" : "all") +
                                                                (presetOnly ? " preset" : ""));
                                         }});
             std::size_t notices = 0;
             for (const int kind : {1, 2, 3, 4}) {
                 const std::size_t before = dispatcher_->PendingCount();
                 // Joined at once: the export list and the pending count are read after the thread
                 // has ended, so neither needs a lock.
                 std::thread([&page, kind] { HandleExportBrushPresetsCommand(page, kind); }).join();
                 notices += dispatcher_->PendingCount() - before;
             }
             const std::vector<std::string> expected = {"tool preset", "tool", "all"};
             // A wrong order or wrong switches give -1. An empty list falls through and shows as a
             // number below 30.
             if (!exported.empty() && exported != expected) {
                 return -1.0;
             }
             // Three exports make 30 in every column. With the engine the four kinds add one
             // notice each, kind 4 included, which makes 34.
             return static_cast<double>(exported.size() * 10 + notices);
         },
         {30, 30, 34}},
        // The viewer is there in every column: only the engine's column reaches it.
        {"SetCurrentColorHSL makes the colour the brush's",
         [&](Column) {
             // The viewer is set to blue directly, then the bridge asks for red. In the first two
             // columns the blue stays, so an answer of 1 can come from the bridge alone.
             viewer_->SetCurrentColorHSL(THSLColor(0.66f, 1.0f, 0.5f));
             SetCurrentColorHSL(THSLColor(0.0f, 1.0f, 0.5f));
             const std::optional<TRGBColor> now = viewer_->CurrentColor();
             return now && now->red > 0.9f && now->blue < 0.1f ? 1.0 : 0.0;
         },
         {0, 0, 1}},
        {"SetRGBZeroToTwoFiftyFiveSetting reaches the colour dial's preference",
         [&](Column) {
             // Looks at the stored preference and at the bridge's own reading of it, so setter and
             // getter are checked together.
             SetRGBZeroToTwoFiftyFiveSetting(true);
             const bool stored =
                 viewer_->Preferences().rgbZeroToTwoFiftyFive && GetRGBZeroToTwoFiftyFiveSetting();
             viewer_->Preferences().rgbZeroToTwoFiftyFive = false;
             return stored ? 1.0 : 0.0;
         },
         {0, 0, 1}},
        {"SetHapticsActiveTypeSetting and SetSelectionOperation reach the viewer",
         [&](Column) {
             SetHapticsActiveTypeSetting(3);
             SetSelectionOperation(5);
             const bool stored =
                 viewer_->Preferences().haptics.activeType == 3 && viewer_->SelectionOperation() == 5;
             // Both values are put back on the viewer itself, which works in every column whether
             // or not the bridges reached it.
             viewer_->Preferences().haptics.activeType = 0;
             viewer_->SetSelectionOperation(0);
             return stored ? 1.0 : 0.0;
         },
         {0, 0, 1}},
        {"SetFrisketVisible shows the mask on the main view, and takes it away",
         [&](Column c) -> std::optional<double> {
             if (c == kNoGopher) {
                 return std::nullopt;
             }
             gopher()->SetFrisketVisible(true);
             // The Gopher's answer and the viewer's must agree, both while the mask is shown and
             // after it is hidden.
             const bool shown = gopher()->IsFrisketOverlayVisible() && viewer_->IsFrisketVisible();
             gopher()->SetFrisketVisible(false);
             return shown && !gopher()->IsFrisketOverlayVisible() && !viewer_->IsFrisketVisible() ? 1.0 : 0.0;
         },
         {std::nullopt, 0, 1}},
        {"ToggleSymmetryClip and ToggleStencilLock flip the page's clip and the stencil's lock",
         [&](Column c) {
             const std::int32_t clip = viewer_->CurrentSymmetryParams().limitToSector;
             const bool locked = viewer_->StencilLocked();
             // The clip belongs to the page's symmetry and the lock to the stencil. They share one
             // answer, so a single one that fails to flip gives 0.
             ToggleSymmetryClip();
             ToggleStencilLock();
             const bool flipped =
                 viewer_->CurrentSymmetryParams().limitToSector != clip && viewer_->StencilLocked() != locked;
             if (c == kEngine) {
                 ToggleSymmetryClip();
                 ToggleStencilLock();
             }
             return flipped ? 1.0 : 0.0;
         },
         {0, 0, 1}},
        {"ToggleTonalFilter flips the filter and requests no frame",
         [&](Column c) -> std::optional<double> {
             if (c == kNoGopher) {
                 return std::nullopt;
             }
             // Clears any request left from before, so that a set flag afterwards can only come
             // from the toggle.
             renderer_->NeedsRedraw().exchange(0);
             const bool before = viewer_->TonalFilterOn();
             gopher()->ToggleTonalFilter();
             const bool flipped = viewer_->TonalFilterOn() != before;
             const bool frameAsked = renderer_->NeedsRedraw().load() != 0;
             if (flipped) {
                 // Turned back through the viewer itself, so the filter ends as it began.
                 viewer_->FlipTonalFilter();
             }
             return flipped && !frameAsked ? 1.0 : 0.0;
         },
         {std::nullopt, 0, 1}},
        // Listening, paused on battery, switched off as hundreds, tens and
        // ones; a thousand when the feedback box shows.
        {"The speech settings: stored and read back, the feedback box follows RecognizeSpeech",
         [&](Column c) {
             SetDisableSpeechSetting(true);
             SetRecognizeSpeechPreserveBatterySetting(false);
             SetRecognizeSpeechSetting(true);
             const auto box = viewer_->OverlayOf(ViewerOverlayKind::SpeechVisualizer);
             // With the engine the box shows (1000), listening is on (100), the battery switch was
             // set to false (0) and speech is disabled (1): 1101. Without it the setters reach
             // nothing and the getters give their fixed answers, 10 + 1 = 11, although the battery
             // switch was just set to false.
             const double answer = (box && box->Visible() ? 1000.0 : 0.0) +
                                   (GetRecognizeSpeechSetting() ? 100.0 : 0.0) +
                                   (GetRecognizeSpeechPreserveBatterySetting() ? 10.0 : 0.0) +
                                   (GetDisableSpeechSetting() ? 1.0 : 0.0);
             if (c == kEngine) {
                 // Switching recognition off has to hide the box again, otherwise the row fails
                 // with -1.
                 SetRecognizeSpeechSetting(false);
                 if (box && box->Visible()) {
                     return -1.0;
                 }
                 viewer_->Preferences() = ViewerPreferenceValues{};
             }
             return answer;
         },
         {11, 11, 1101}},
        {"GetHoverHapticsEnabledSetting reads the viewer's hover switch",
         [&](Column) {
             // Asked once with the switch off and once with it on. A reading that is stuck at true
             // would give 11, an inverted one 10, and the right one 1.
             viewer_->Preferences().haptics.hoverEnabled = false;
             const bool off = GetHoverHapticsEnabledSetting();
             viewer_->Preferences().haptics.hoverEnabled = true;
             return (off ? 10.0 : 0.0) + (GetHoverHapticsEnabledSetting() ? 1.0 : 0.0);
         },
         {0, 0, 1}},
        // The save-all writes what these store (UserPreferencesLinkTest).
        {"The language entry, full screen, the dial's full screen, the display filter and the speed dial",
         [&](Column c) {
             // The frame flag is cleared first, because the ones digit tells whether these
             // settings asked for a redraw.
             renderer_->NeedsRedraw().exchange(0);
             SetLanguageSettingsIndexSetting(4);
             SetWasFullScreenSetting(true);
             SetDialFullScreenSetting(false);
             SetDisplayInterpolationFilterSetting(9);
             const std::vector<bool> bits = {true, false, true};
             SetInterfaceOptionFlags(bits);
             // The viewer's own set handed back keeps it.
             SetInterfaceOptionFlags(viewer_->Preferences().speedDialOptions);
             // A reference into the viewer, so stored is worked out before the preferences are
             // reset below.
             const ViewerPreferenceValues& p = viewer_->Preferences();
             const bool stored = p.languageSettingsIndex == 4 && p.wasFullScreen && !p.dialFullScreen &&
                                 p.displayInterpolationFilter == 9 && p.speedDialOptions == bits;
             const bool frame = renderer_->NeedsRedraw().load() != 0;
             if (c == kEngine) {
                 viewer_->Preferences() = ViewerPreferenceValues{};
             }
             return (stored ? 10.0 : 0.0) + (frame ? 1.0 : 0.0);
         },
         {0, 0, 11}},
        {"SetInterfaceOptionFlags has the dial's rings lay out again by the new switches",
         [&](Column c) {
             const auto menu = std::make_shared<RingRefreshCounter>();
             if (c == kEngine) {
                 // The menu is handed to the viewer with the engine alone. In the other columns
                 // nothing can reach the counter, which stays 0.
                 viewer_->SetDialMenus(menu, nullptr, nullptr);
             }
             SetInterfaceOptionFlags(std::vector<bool>(12, true));
             if (c == kEngine) {
                 // Takes the counting menu out again before the row ends, so later rows do not
                 // notify it.
                 viewer_->SetDialMenus(nullptr, nullptr, nullptr);
                 viewer_->Preferences() = ViewerPreferenceValues{};
             }
             return static_cast<double>(menu->refreshes);
         },
         {0, 0, 1}},
        {"SetTransformInterpolationFilterSetting with a transform open keeps it open with the new filter",
         [&](Column c) {
             // Null outside the engine's column. The comparison below then reads "no transform is
             // open", which holds, and the answer depends on the stored filter alone.
             const std::shared_ptr<TransformModel> model = c == kEngine ? OpenTransform() : nullptr;
             SetTransformInterpolationFilterSetting(0);
             const bool stored = viewer_->Preferences().transformInterpolationFilter == 0;
             // It must be the same model, not a new one, so the user's changes to the open
             // transform are not lost with the filter change.
             const bool open = OpenTransformModel(*viewer_) == model;
             // The default comes from a fresh set of values and so follows any later change of
             // that default.
             viewer_->Preferences().transformInterpolationFilter =
                 ViewerPreferenceValues{}.transformInterpolationFilter;
             if (model) {
                 viewer_->Tools().SetCurrentTool(ToolPosition::kBrush, true, true);
             }
             return stored && open ? 1.0 : 0.0;
         },
         {0, 0, 1}},
        {"IsLayersPaletteVerbose reads what SetLayersPaletteVerboseSetting stored",
         [&](Column) {
             SetLayersPaletteVerboseSetting(true);
             // The bridge's answer and the viewer's preference must both be true, so a getter with
             // a fixed answer is not enough.
             const bool verbose = IsLayersPaletteVerbose() && viewer_->Preferences().layersPaletteIsVerbose;
             viewer_->Preferences().layersPaletteIsVerbose = false;
             return verbose ? 1.0 : 0.0;
         },
         {0, 0, 1}},
        // Width and height of the hub's window bounds as thousands and ones.
        {"GetWindowWidth and GetWindowHeight read the hub's window bounds",
         [](Column) {
             // A window of 320 by 240 gives 320 * 1000 + 240 = 320240. The hub belongs to the
             // Gopher, so the bounds are known without a viewer, and without a Gopher both are 0.
             return 1000.0 * static_cast<double>(GetWindowWidth()) + static_cast<double>(GetWindowHeight());
         },
         {0, 320240, 320240}},
        {"GetCurrentViewMode is page editing (4)",
         [](Column) { return static_cast<double>(GetCurrentViewMode()); },
         {0, 0, 4}},
        {"GetTouchButtonSize reads the hub's scale",
         [&](Column) {
             // Set on the hub in every column. Without a Gopher the bridge does not ask the hub
             // and answers 1.25, whatever was set here.
             Hub().Interface().SetTouchButtonSize(1.75);
             const double size = GetTouchButtonSize();
             // Set back to 1.25 for the rows and columns that follow.
             Hub().Interface().SetTouchButtonSize(1.25);
             return size;
         },
         {1.25, 1.75, 1.75}},
        {"GetCurrentColorWellColor writes the current well's colour",
         [&](Column) {
             viewer_->SetCurrentColorHSL(THSLColor(0.0f, 1.0f, 0.5f));
             // Starts as blue while the well is red, so a call that returns true without writing
             // the colour gives 10 and not 11.
             TRGBColor color(0.0f, 0.0f, 1.0f);
             const bool written = GetCurrentColorWellColor(color);
             return (written ? 10.0 : 0.0) + (color.red > 0.9f && color.blue < 0.1f ? 1.0 : 0.0);
         },
         {0, 0, 11}},
        // Right, then top (a row), then an edge that is none (it stays), then
        // back to the left; the edges read as three digits, the hand's left
        // edge without an engine.
        {"SetIconPaletteDockingSide docks the bar right, then at the top, ignores 4, and brings it back",
         [&](Column) {
             SetIconPaletteDockingSide(3);
             const int right = viewer_->EditingBarEdge();
             SetIconPaletteDockingSide(0);
             const int top = viewer_->EditingBarEdge();
             SetIconPaletteDockingSide(4);
             const int none = viewer_->EditingBarEdge();
             SetIconPaletteDockingSide(2);
             // With the engine the edges read 3, 0 and again 0, which makes 300. Without it the
             // edge stays 2 throughout, which makes 222. A bar that is not back at edge 2 in the
             // end adds 1000.
             return 100.0 * right + 10.0 * top + none + (viewer_->EditingBarEdge() == 2 ? 0.0 : 1000.0);
         },
         {222, 222, 300}},
    };
    for (const Row& row : rows) {
        for (const Column column : {kNoGopher, kNoViewer, kEngine}) {
            SCOPED_TRACE(std::string(row.name) + ", " + kColumnNames[column]);
            // Done before each run, so that a row never sees the Gopher of the column before.
            Publish(column);
            const std::optional<double> answer = row.run(column);
            // Checked before either value is dereferenced: a row that skips a column without
            // saying so in its expected answers fails here, and the test ends.
            ASSERT_EQ(answer.has_value(), row.expected[column].has_value());
            if (answer) {
                // The small tolerance is for answers held as floats, such as 0.2f, which is not
                // quite 0.2 as a double.
                EXPECT_NEAR(*answer, *row.expected[column], 1e-6);
            }
            // Empties the dispatcher after each column, while that column's Gopher is still
            // published. Work left over would otherwise run in a later row and upset its checks.
            dispatcher_->RunPending();
        }
    }
}

}  // namespace bridge_edge_cases
}  // namespace
}  // namespace tamborelle
