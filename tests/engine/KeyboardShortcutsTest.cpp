// The keyboard shortcuts: the gates in front of the key map, the key map as a
// table of keys, modifiers and viewer states, and blend-mode stepping over the
// whole cycle.
#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/KeyboardShortcuts.h"

namespace tamborelle {
namespace {

namespace VK = platform::VirtualKey;

// A viewer that answers from its fields and records every command.
class RecordingTarget final : public KeyboardShortcutTarget {
  public:
    // The defaults describe a page open for editing with a visible app bar and nothing else
    // switched on, so a row's setup changes just what its case is about. Changing a default here
    // changes the meaning of the rows that rely on it.
    bool journalsPending = false;
    bool toolBusy = false;
    bool mainPage = true;
    int viewMode = 4;
    // The fields ending in Takes are the answers of the parts that are offered a key. The offer is
    // logged whatever the answer, so the log tells a part that refused from one that was not
    // asked.
    bool navigatorTakes = false;
    bool editable = true;
    bool transformTool = false;
    bool transformTakes = false;
    bool stencil = false;
    bool frisket = false;
    std::optional<std::uint32_t> blendMode = 0;
    bool editingBarTakes = false;
    bool appBar = true;
    bool appBarVisible = true;
    bool appBarPopup = false;
    bool ringShown = false;
    bool appBarTakes = false;
    bool selectionOpen = false;
    bool canUndo = false;
    bool canRedo = false;
    bool grid = false;
    bool stencilSnapOverlay = true;
    std::int32_t clipping = 0;
    bool symmetry = false;
    // With false, Control+X stops after the copy: the layer is not cleared, so a failed copy costs
    // no drawing, yet the key still counts as handled.
    bool copied = true;

    // Commands and offers land here in the order they arrive. The tests compare the whole list, so
    // an extra, missing or reordered call fails a row just as a wrong one does.
    std::vector<std::string> calls;

    bool JournalsPending() override { return journalsPending; }
    bool IsToolBusy() override { return toolBusy; }
    void StopViewAnimations() override {}
    bool HasMainPage() override { return mainPage; }
    void ShowHelpPopup() override { Record("help"); }
    void ToggleFullScreen() override { Record("full screen"); }
    void ShowMainMenu() override { Record("main menu"); }
    int ViewMode() override { return viewMode; }
    bool NavigatorHandleKey(const AcceleratorKeyRecord&) override {
        Record("navigator");
        return navigatorTakes;
    }
    bool CanEditCurrentPage() override { return editable; }
    bool IsTransformToolCurrent() override { return transformTool; }
    bool TransformOverlayHandleKey(const AcceleratorKeyRecord&) override {
        Record("transform overlay");
        return transformTakes;
    }
    bool IsStencilVisible() override { return stencil; }
    bool IsFrisketVisible() override { return frisket; }
    std::optional<std::uint32_t> CurrentLayerBlendMode() override { return blendMode; }
    void SetCurrentLayerBlendMode(std::uint32_t mode) override { Record("blend " + std::to_string(mode)); }
    void ClearCurrentLayer() override { Record("clear"); }
    void RequestRedraw() override { Record("redraw"); }
    bool EditingBarHandleKey(const AcceleratorKeyRecord&) override {
        Record("editing bar");
        return editingBarTakes;
    }
    bool HasAppBar() override { return appBar; }
    // The bar cannot be visible when there is none, so a row that takes the bar away sets appBar
    // alone and leaves appBarVisible at true.
    bool IsAppBarVisible() override { return appBar && appBarVisible; }
    bool AppBarHasPopup() override { return appBarPopup; }
    // It logs only when a ring was shown, so Escape rows without one keep their short lists even
    // if this is called. Clearing the flag makes a second call answer false, as the ring is gone
    // by then.
    bool DismissDialRings() override {
        if (!ringShown) {
            return false;
        }
        Record("rings");
        ringShown = false;
        return true;
    }
    bool AppBarHandleKey(const AcceleratorKeyRecord&) override {
        Record("app bar");
        return appBarTakes;
    }
    void ShowPageTurning() override { Record("pages view"); }
    void HideChrome() override { Record("hide chrome"); }
    void FitToScreen() override { Record("fit"); }
    // The zoom is logged as a whole percentage to keep the text exact: 1.0 becomes "zoom 100". The
    // cast cuts off and does not round, so a factor such as 0.29, whose product is just under 29,
    // would be logged as 28.
    void PostUserZoom(double zoom) override {
        Record("zoom " + std::to_string(static_cast<int>(zoom * 100)));
    }
    void ToggleTonalViewFilter() override { Record("tonal"); }
    void ToggleXRayVision() override { Record("x-ray"); }
    void ToggleMirrorView() override { Record("mirror"); }
    void RefreshViewFilters() override { Record("view filters"); }
    bool IsSelectionControlsOpen() override { return selectionOpen; }
    void SelectAll() override { Record("select all"); }
    void Deselect() override { Record("deselect"); }
    void CloseIdleSelectionControls() override { Record("close selection"); }
    void InvertSelection() override { Record("invert"); }
    bool CopyPageToClipboard() override {
        Record("copy");
        return copied;
    }
    void PasteFromClipboard() override { Record("paste"); }
    void SelectBucketTool() override { Record("bucket"); }
    void SelectTransformTool() override { Record("transform tool"); }
    void SaveCurrentPage() override { Record("save"); }
    void ShowLayersEditor() override { Record("layers"); }
    void ToggleColorPicker() override { Record("picker"); }
    void ToggleColorSwatchPopup() override { Record("swatches"); }
    bool CanUndo() override { return canUndo; }
    bool CanRedo() override { return canRedo; }
    void Undo() override { Record("undo"); }
    void Redo() override { Record("redo"); }
    void MarkCurrentJournalModified() override { Record("modified"); }
    bool IsUserGridVisible() override { return grid; }
    // The request is logged but the grid field stays as it was, so the setup alone decides what
    // the key handling sees. Showing and hiding therefore need two rows, each with its own start
    // state, not two presses on one target.
    void SetUserGridVisible(bool visible) override { Record(visible ? "grid on" : "grid off"); }
    void SetStencilShape(std::int32_t shape) override { Record("stencil shape " + std::to_string(shape)); }
    void SetFrisketShape(std::int32_t shape) override { Record("frisket shape " + std::to_string(shape)); }
    void RefreshStencilControls() override { Record("stencil controls"); }
    void RefreshFrisketControls() override { Record("frisket controls"); }
    bool ToggleStencilVisibility() override {
        Record("toggle stencil");
        return stencilSnapOverlay;
    }
    void ToggleStencilGestures() override { Record("stencil gestures"); }
    void CentreStencil() override { Record("centre stencil"); }
    void ToggleFrisketVisibility() override { Record("toggle frisket"); }
    void ToggleFrisketGestures() override { Record("frisket gestures"); }
    void CentreFrisket() override { Record("centre frisket"); }
    void ShowFrisketSettings() override { Record("mask settings"); }
    std::int32_t GetFrisketClippingMode() override { return clipping; }
    void SetFrisketClippingMode(std::int32_t mode) override { Record("clipping " + std::to_string(mode)); }
    bool IsSymmetryVisible() override { return symmetry; }
    void ShowSymmetryOverlay(bool visible) override { Record(visible ? "symmetry on" : "symmetry off"); }
    void RefreshSymmetryControls() override { Record("symmetry controls"); }
    void ToggleSymmetryGestures() override { Record("symmetry gestures"); }
    void CentreSymmetry() override { Record("centre symmetry"); }
    void ToggleSymmetryFlag() override { Record("symmetry flag"); }

  private:
    void Record(std::string call) { calls.push_back(std::move(call)); }
};

enum Mods : unsigned { kNo = 0, kAlt = 1, kCtrl = 2, kShift = 4 };

// Turns the bit mask into the record's three flags. For kCtrl | kAlt, which is 3, the tests
// against 2 and 1 set control and alt while the test against 4 leaves shift off; kNo leaves all
// three off.
AcceleratorKeyRecord Key(std::uint32_t virtualKey, unsigned mods) {
    AcceleratorKeyRecord key;
    key.virtualKey = virtualKey;
    key.alt = (mods & kAlt) != 0;
    key.control = (mods & kCtrl) != 0;
    key.shift = (mods & kShift) != 0;
    return key;
}

using Calls = std::vector<std::string>;
using Setup = void (*)(RecordingTarget&);

struct Row {
    const char* name;
    std::uint32_t key;
    unsigned mods;
    // The loops call this without a null check, so a row that keeps the defaults passes Nothing.
    // It is a plain function pointer, to which a lambda with captures does not convert, so a setup
    // works through the target it is given.
    Setup setup;
    // The value returned to the caller. True with an empty list means the key is spent: it goes
    // nowhere else, though nothing happened. False means it was not taken, even if commands ran on
    // the way.
    bool handled;
    Calls calls;
};

void Nothing(RecordingTarget&) {}

// The F11 rows show where the gates stand: pending journals swallow the key, but it still works in
// the journals view and on a page that cannot be edited. Control+C probes other gates, because on
// an editable page it gives "copy"; a list without that entry means a gate stopped the key.
TEST(KeyboardShortcutsTest, GatesComeBeforeTheKeyMap) {
    const Row rows[] = {
        {"journals pending spends the key",
         VK::Letter('C'),
         kCtrl,
         [](RecordingTarget& t) { t.journalsPending = true; },
         true,
         {}},
        {"a busy tool spends the key",
         VK::Letter('C'),
         kCtrl,
         [](RecordingTarget& t) { t.toolBusy = true; },
         true,
         {}},
        {"F1 shows help in any view",
         VK::kF1,
         kNo,
         [](RecordingTarget& t) { t.viewMode = 2; },
         true,
         {"help"}},
        {"F1 without a main page", VK::kF1, kNo, [](RecordingTarget& t) { t.mainPage = false; }, true, {}},
        {"F11 toggles full screen in the journals view",
         VK::Function(11),
         kNo,
         [](RecordingTarget& t) { t.viewMode = 0; },
         true,
         {"full screen"}},
        {"F11 on a page that cannot be edited",
         VK::Function(11),
         kShift,
         [](RecordingTarget& t) { t.editable = false; },
         true,
         {"full screen"}},
        {"the Menu key opens the main menu in the pages view",
         VK::kApps,
         kNo,
         [](RecordingTarget& t) { t.viewMode = 2; },
         true,
         {"main menu"}},
        {"F11 while journals load is spent",
         VK::Function(11),
         kNo,
         [](RecordingTarget& t) { t.journalsPending = true; },
         true,
         {}},
        {"pages view: the navigator answers",
         VK::Letter('C'),
         kCtrl,
         [](RecordingTarget& t) { t.viewMode = 2; },
         false,
         {"navigator"}},
        {"journals view: the navigator takes it",
         VK::kEscape,
         kNo,
         [](RecordingTarget& t) {
             // Together with the row before, where the navigator refuses, this shows that its
             // answer is returned as it stands. Either way the key ends there and does not go on
             // to the page editing map.
             t.viewMode = 0;
             t.navigatorTakes = true;
         },
         true,
         {"navigator"}},
        {"a page that cannot be edited",
         VK::Letter('C'),
         kCtrl,
         [](RecordingTarget& t) { t.editable = false; },
         false,
         {}},
        {"the transform overlay first",
         VK::Letter('C'),
         kCtrl,
         [](RecordingTarget& t) {
             // The overlay is asked only while its tool is current, so transformTakes would have
             // no effect without this flag. The next row sets this one alone, and the refused key
             // then runs its ordinary command.
             t.transformTool = true;
             t.transformTakes = true;
         },
         true,
         {"transform overlay"}},
        {"the transform overlay passes it on",
         VK::Letter('C'),
         kCtrl,
         [](RecordingTarget& t) { t.transformTool = true; },
         true,
         {"transform overlay", "copy"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingTarget target;
        row.setup(target);
        EXPECT_EQ(HandleAcceleratorKey(Key(row.key, row.mods), target), row.handled);
        EXPECT_EQ(target.calls, row.calls);
    }
}

// A key that no command claims is offered to the editing bar and then to the app bar, and is
// handled if one of them takes it. Hence the frequent ending {"editing bar", "app bar"} with
// false: both were asked and both refused, as the target does by default. When the editing bar
// takes the key, as in the Alt+R row, the app bar is not asked.
TEST(KeyboardShortcutsTest, KeyMapOfPageEditing) {
    // A command that runs does not always claim its key. Alt+G switches the tonal view, refreshes
    // the filters and redraws, then still goes to both bars and returns false, while Control+0
    // fits the page and stops. Z alone and Shift+Up reach the app bar twice: they are offered to
    // it first, refused, and then take the usual way through both bars.
    const Row rows[] = {
        // Blend modes and shapes.
        {"Shift+Alt+N", VK::Letter('N'), kShift | kAlt, Nothing, true, {"blend 0"}},
        {"Shift+Alt+Y", VK::Letter('Y'), kShift | kAlt, Nothing, true, {"blend 22"}},
        {"Shift+Alt+Z", VK::Letter('Z'), kShift | kAlt, Nothing, true, {"blend 17"}},
        {"Shift+Alt+Q has no mode",
         VK::Letter('Q'),
         kShift | kAlt,
         Nothing,
         false,
         {"editing bar", "app bar"}},
        {"Shift+Control+C with only the frisket",
         VK::Letter('C'),
         kShift | kCtrl,
         [](RecordingTarget& t) { t.frisket = true; },
         true,
         {"frisket shape 5", "frisket controls"}},
        {"Shift+Control+R with only the stencil",
         VK::Letter('R'),
         kShift | kCtrl,
         [](RecordingTarget& t) { t.stencil = true; },
         true,
         {"stencil shape 7", "stencil controls"}},
        {"Shift+Control+C with both shapes",
         VK::Letter('C'),
         kShift | kCtrl,
         [](RecordingTarget& t) { t.stencil = t.frisket = true; },
         false,
         {"editing bar", "app bar"}},
        {"Shift+Control+C with neither",
         VK::Letter('C'),
         kShift | kCtrl,
         Nothing,
         false,
         {"editing bar", "app bar"}},
        // Layer and clipboard.
        {"Control+Backspace", VK::kBackspace, kCtrl, Nothing, true, {"clear", "redraw"}},
        {"Control+Delete", VK::kDelete, kCtrl, Nothing, true, {"clear", "redraw"}},
        {"Delete alone", VK::kDelete, kNo, Nothing, false, {"editing bar", "app bar"}},
        {"Control+C", VK::Letter('C'), kCtrl, Nothing, true, {"copy"}},
        {"Control+X", VK::Letter('X'), kCtrl, Nothing, true, {"copy", "clear", "redraw"}},
        {"Control+X with nothing copied",
         VK::Letter('X'),
         kCtrl,
         [](RecordingTarget& t) { t.copied = false; },
         true,
         {"copy"}},
        {"Control+V", VK::Letter('V'), kCtrl, Nothing, true, {"paste"}},
        {"Control+A with the selection controls",
         VK::Letter('A'),
         kCtrl,
         [](RecordingTarget& t) { t.selectionOpen = true; },
         true,
         {"select all"}},
        {"Control+A without them", VK::Letter('A'), kCtrl, Nothing, false, {"editing bar", "app bar"}},
        {"Control+D",
         VK::Letter('D'),
         kCtrl,
         [](RecordingTarget& t) { t.selectionOpen = true; },
         true,
         {"deselect", "close selection"}},
        {"Shift+F7", VK::Function(7), kShift, Nothing, true, {"invert"}},
        {"F7", VK::Function(7), kNo, Nothing, true, {"layers"}},
        {"F7 with the transform tool",
         VK::Function(7),
         kNo,
         [](RecordingTarget& t) { t.transformTool = true; },
         false,
         {"transform overlay", "editing bar", "app bar"}},
        // Bars and chrome.
        {"Tab with the app bar shown", VK::kTab, kNo, Nothing, true, {"app bar"}},
        {"Tab with it hidden", VK::kTab, kNo, [](RecordingTarget& t) { t.appBarVisible = false; }, true, {}},
        {"Shift+Up not taken by the shown bar",
         VK::kUp,
         kShift,
         Nothing,
         false,
         {"app bar", "editing bar", "app bar"}},
        {"Shift+Down with the bar hidden",
         VK::kDown,
         kShift,
         [](RecordingTarget& t) { t.appBarVisible = false; },
         true,
         {}},
        {"Escape with the chrome hidden",
         VK::kEscape,
         kNo,
         [](RecordingTarget& t) { t.appBarVisible = false; },
         true,
         {"pages view"}},
        {"Escape with the chrome shown", VK::kEscape, kShift, Nothing, true, {"hide chrome"}},
        {"Escape with a ring of the dial shown",
         VK::kEscape,
         kNo,
         [](RecordingTarget& t) {
             // A ring goes before the other meanings of Escape. With the bar hidden as well, the
             // key would otherwise open the pages view, so a list of just "rings" shows that one
             // press does one thing.
             t.ringShown = true;
             t.appBarVisible = false;
         },
         true,
         {"rings"}},
        {"Escape with a popup",
         VK::kEscape,
         kNo,
         [](RecordingTarget& t) {
             t.appBarPopup = true;
             t.appBarTakes = true;
         },
         true,
         {"app bar"}},
        {"Escape without an app bar",
         VK::kEscape,
         kNo,
         [](RecordingTarget& t) { t.appBar = false; },
         false,
         {"editing bar"}},
        {"F5 taken by the app bar",
         VK::Function(5),
         kCtrl,
         [](RecordingTarget& t) { t.appBarTakes = true; },
         true,
         {"app bar"}},
        // View.
        {"Control+0", VK::Digit(0), kCtrl, Nothing, true, {"fit"}},
        {"Control+1", VK::Digit(1), kCtrl, Nothing, true, {"zoom 100"}},
        {"Alt+G goes on to the default",
         VK::Letter('G'),
         kAlt,
         Nothing,
         false,
         {"tonal", "view filters", "redraw", "editing bar", "app bar"}},
        {"Alt+R",
         VK::Letter('R'),
         kAlt,
         [](RecordingTarget& t) { t.editingBarTakes = true; },
         true,
         {"mirror", "view filters", "redraw", "editing bar"}},
        {"Alt+X",
         VK::Letter('X'),
         kAlt,
         [](RecordingTarget& t) { t.appBar = false; },
         false,
         {"x-ray", "view filters", "redraw", "editing bar"}},
        {"F6", VK::Function(6), kNo, Nothing, true, {"picker", "redraw"}},
        {"Control+F6", VK::Function(6), kCtrl, Nothing, true, {"swatches"}},
        // Tools and saving.
        {"G", VK::Letter('G'), kNo, Nothing, true, {"bucket", "redraw"}},
        {"Control+T", VK::Letter('T'), kCtrl, Nothing, true, {"transform tool"}},
        {"Control+S", VK::Letter('S'), kCtrl, Nothing, true, {"save"}},
        // History.
        {"Control+Z",
         VK::Letter('Z'),
         kCtrl,
         [](RecordingTarget& t) { t.canUndo = true; },
         true,
         {"undo", "modified"}},
        {"Control+Alt+Z undoes too",
         VK::Letter('Z'),
         kCtrl | kAlt,
         [](RecordingTarget& t) { t.canUndo = true; },
         true,
         {"undo", "modified"}},
        {"Control+Z with nothing to undo",
         VK::Letter('Z'),
         kCtrl,
         Nothing,
         false,
         {"editing bar", "app bar"}},
        {"Control+Shift+Z",
         VK::Letter('Z'),
         kCtrl | kShift,
         [](RecordingTarget& t) { t.canRedo = true; },
         true,
         {"redo", "modified"}},
        {"Z alone goes to the app bar",
         VK::Letter('Z'),
         kNo,
         Nothing,
         false,
         {"app bar", "editing bar", "app bar"}},
        // Drawing aids.
        {"Control+G shows the grid",
         VK::Letter('G'),
         kCtrl,
         [](RecordingTarget& t) { t.editingBarTakes = true; },
         true,
         {"grid on", "redraw", "editing bar"}},
        {"Control+G hides it",
         VK::Letter('G'),
         kCtrl,
         [](RecordingTarget& t) {
             t.grid = true;
             t.editingBarTakes = true;
         },
         true,
         {"grid off", "redraw", "editing bar"}},
        {"Control+I", VK::Letter('I'), kCtrl, Nothing, true, {"toggle stencil", "stencil controls"}},
        {"Control+I without the snap overlay",
         VK::Letter('I'),
         kCtrl,
         [](RecordingTarget& t) { t.stencilSnapOverlay = false; },
         false,
         {"toggle stencil", "editing bar", "app bar"}},
        {"Alt+I with the stencil",
         VK::Letter('I'),
         kAlt,
         [](RecordingTarget& t) { t.stencil = true; },
         true,
         {"stencil gestures", "stencil controls"}},
        {"Shift+I with the stencil",
         VK::Letter('I'),
         kShift,
         [](RecordingTarget& t) { t.stencil = true; },
         true,
         {"centre stencil", "redraw"}},
        {"Shift+I without it", VK::Letter('I'), kShift, Nothing, false, {"editing bar", "app bar"}},
        {"Control+K", VK::Letter('K'), kCtrl, Nothing, true, {"toggle frisket", "frisket controls"}},
        {"Alt+K",
         VK::Letter('K'),
         kAlt,
         [](RecordingTarget& t) { t.frisket = true; },
         true,
         {"frisket gestures", "frisket controls"}},
        {"Shift+K",
         VK::Letter('K'),
         kShift,
         [](RecordingTarget& t) { t.frisket = true; },
         true,
         {"centre frisket", "redraw"}},
        {"Control+Alt+K inverts the clipping",
         VK::Letter('K'),
         kCtrl | kAlt,
         [](RecordingTarget& t) { t.frisket = true; },
         true,
         {"clipping 1", "frisket controls"}},
        {"Control+Alt+K back again",
         VK::Letter('K'),
         kCtrl | kAlt,
         [](RecordingTarget& t) {
             t.frisket = true;
             // The new mode is worked out from the current one: 0 in the row before gives
             // "clipping 1", and 1 here gives "clipping 0". The target does not store the mode it
             // is given, so the second half of the toggle needs its own start value.
             t.clipping = 1;
         },
         true,
         {"clipping 0", "frisket controls"}},
        {"Alt+K without the frisket", VK::Letter('K'), kAlt, Nothing, false, {"editing bar", "app bar"}},
        {"Control+Shift+K opens the mask settings",
         VK::Letter('K'),
         kCtrl | kShift,
         Nothing,
         true,
         {"mask settings"}},
        {"Control+Y goes on to the default",
         VK::Letter('Y'),
         kCtrl,
         Nothing,
         false,
         {"symmetry on", "symmetry controls", "editing bar", "app bar"}},
        {"Alt+Y with symmetry",
         VK::Letter('Y'),
         kAlt,
         [](RecordingTarget& t) { t.symmetry = true; },
         false,
         {"symmetry gestures", "redraw", "editing bar", "app bar"}},
        {"Shift+Y with symmetry",
         VK::Letter('Y'),
         kShift,
         [](RecordingTarget& t) { t.symmetry = true; },
         false,
         {"centre symmetry", "redraw", "editing bar", "app bar"}},
        {"Control+Alt+Y with symmetry",
         VK::Letter('Y'),
         kCtrl | kAlt,
         [](RecordingTarget& t) { t.symmetry = true; },
         true,
         {"symmetry flag"}},
        {"Alt+Y without symmetry", VK::Letter('Y'), kAlt, Nothing, false, {"editing bar", "app bar"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingTarget target;
        row.setup(target);
        EXPECT_EQ(HandleAcceleratorKey(Key(row.key, row.mods), target), row.handled);
        EXPECT_EQ(target.calls, row.calls);
    }
}

// Minus moves towards the later entries of the cycle and Plus towards the earlier ones, with a
// wrap at both ends. The cases press keys at chosen points; the walk below calls the stepping
// functions directly and covers the whole table.
TEST(KeyboardShortcutsTest, ShiftMinusAndPlusStepThroughTheWholeBlendCycle) {
    struct Case {
        std::uint32_t key;
        std::uint32_t from;
        std::uint32_t to;
    };
    // Modes follow the order of the table, not of their numbers: 25 is followed by 19, and 0 by
    // 37. Plus undoes Minus, so 22 to 0 and 0 to 22 are the same wrap seen from both sides. For 12
    // the step starts at the first entry, 0, and so also ends at 37.
    const Case cases[] = {
        {VK::kMinus, 0, 37},                         // the first step
        {VK::kMinus, 25, 19},                        // into the last four entries
        {VK::kMinus, 19, 20}, {VK::kMinus, 22, 0},   // the last entry wraps to the first
        {VK::kPlus, 0, 22},                          // and back
        {VK::kPlus, 19, 25},  {VK::kMinus, 12, 37},  // a mode outside the cycle counts as its first entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " from " + std::to_string(c.from));
        RecordingTarget target;
        target.blendMode = c.from;
        EXPECT_TRUE(HandleAcceleratorKey(Key(c.key, kShift), target));
        // A step asks for a redraw after setting the mode, unlike choosing a mode by its letter,
        // where the key map rows expect the "blend" entry alone.
        EXPECT_EQ(target.calls, (Calls{"blend " + std::to_string(c.to), "redraw"}));
    }

    // Every entry is reached once on the way round.
    std::uint32_t mode = kBlendModeCycle[0];
    std::vector<std::uint32_t> seen;
    // The loop takes as many steps as the table has entries. Storing the mode before stepping
    // makes the list run from the first entry to the last, and leaves mode one step past the last,
    // which is the wrap checked afterwards.
    for (std::size_t i = 0; i < kBlendModeCycle.size(); ++i) {
        seen.push_back(mode);
        // The walk carries the mode and looks its position up anew each time, so it depends on
        // each mode having one place in the table. If a mode stood there twice, the same entry
        // would follow both occurrences.
        mode = SteppedBlendMode(BlendModeCycleIndex(mode), 1);
    }
    EXPECT_EQ(seen, std::vector<std::uint32_t>(kBlendModeCycle.begin(), kBlendModeCycle.end()));
    EXPECT_EQ(mode, kBlendModeCycle[0]);

    // Without a blend mode there is nothing to step from, and mode 0 must not be assumed in its
    // place. The key is still spent: it returns true with an empty list, so neither a redraw nor
    // the bars follow.
    RecordingTarget noPage;
    noPage.blendMode.reset();
    EXPECT_TRUE(HandleAcceleratorKey(Key(VK::kMinus, kShift), noPage));
    EXPECT_TRUE(noPage.calls.empty());
}

// The list the shortcuts popup shows is the key map itself: every listed row
// is one the map runs, with the keys a person presses; the rows that only pass
// keys on to the bars are not listed.
TEST(KeyboardShortcutsTest, TheListedRowsAreTheKeyMapsRows) {
    const std::span<const ShortcutRow> rows = KeyboardShortcutRows();
    std::map<std::string, std::string> listed;
    for (const ShortcutRow& row : rows) {
        // A null caption marks a row that is not to be shown. The check also protects the
        // assignment below, since a std::string cannot be made from a null pointer.
        if (row.caption != nullptr) {
            listed[ShortcutKeysText(row)] = row.caption;
        }
    }
    // This is a selection, so a new listed row needs no entry here, but a changed caption or key
    // text does. The spelling counts to the letter: modifiers come in the order Ctrl, Shift, Alt,
    // and the blend row puts its 22 letters into one text in a fixed order.
    const std::pair<const char*, const char*> expected[] = {
        {"F1", "ShortcutHelp"},
        {"F11", "ShortcutFullScreen"},
        {"Menu", "ShortcutMainMenu"},
        {"Ctrl+Z", "ShortcutUndo"},
        {"Ctrl+Shift+Z", "ShortcutRedo"},
        {"Ctrl+0", "ShortcutFitToScreen"},
        {"Ctrl+Delete", "ShortcutClearLayer"},
        {"Shift+F7", "ShortcutInvertSelection"},
        {"Esc", "ShortcutChrome"},
        {"Shift+Alt+(N M S K G O E H F D B X A W V J Z L U T C Y)", "ShortcutBlendMode"},
    };
    for (const auto& [keys, caption] : expected) {
        // Presence is asserted first because [] on a missing key would add an empty caption, and
        // the comparison below would then report a wrong caption instead of a missing row.
        ASSERT_TRUE(listed.contains(keys)) << keys;
        EXPECT_EQ(listed[keys], caption) << keys;
    }
    EXPECT_FALSE(listed.contains("F5")) << "F5 only passes the key on to the app bar";
    // Each listed single key does what its row says: Ctrl+Z undoes, F11 toggles.
    RecordingTarget target;
    // Needed for the key to undo at all: with nothing to undo, Control+Z goes to the bars and
    // returns false.
    target.canUndo = true;
    EXPECT_TRUE(HandleAcceleratorKey(Key(VK::Letter('Z'), kCtrl), target));
    EXPECT_TRUE(HandleAcceleratorKey(Key(VK::Function(11), kNo), target));
    EXPECT_EQ(target.calls, (Calls{"undo", "modified", "full screen"}));
}

}  // namespace
}  // namespace tamborelle
