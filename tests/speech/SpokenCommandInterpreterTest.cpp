// The interpreter's frame (confidence, view mode, order of keys, the "..."
// placeholder) and every command row of the three views, over a recording
// model of the program.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RecordingSpokenTarget.h"
#include "speech/SpokenCommandInterpreter.h"

namespace tamborelle {
namespace {

using test::RecordingSpokenTarget;
using Calls = std::vector<std::string>;
using Texts = std::vector<std::u16string>;

// Turns a line such as "High KEY_FORWARD=...;KEY_NEXT=next" into a result: the confidence, a
// space, then keys parted by semicolons, each with an optional value after '='.
SpokenResult Result(std::string_view line) {
    auto result = ParseSpokenResult(line);
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value. A
    // line that fails to parse is reported with its text, and the caller goes on with a default
    // result.
    EXPECT_TRUE(result.has_value()) << line;
    return result.value_or(SpokenResult{});
}

// The view modes in which commands act. The values between them, 1 and 3, appear in the frame test
// as modes in which even KEY_HELP does nothing.
constexpr std::uint32_t kJournals = 0;
constexpr std::uint32_t kPages = 2;
constexpr std::uint32_t kEditing = 4;

// One case of a table: the line that is heard, the view it is heard in, and the exact calls and
// feedback texts that must follow. Two empty lists mean that the command must leave no trace at
// all.
struct Row {
    const char* what;
    std::uint32_t mode;
    const char* line;
    // Compared as a whole list, so order counts and a call too many fails as surely as a missing
    // one.
    Calls calls;
    Texts feedback;
    // Last and defaulted, so that a row which needs no special state can leave it out.
    std::function<void(RecordingSpokenTarget&)> setUp = {};
};

// Each row gets a new target, so neither calls nor toggled state leak from one row to the next,
// and rows can be added or moved freely.
void RunRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        // Adds the row's name to failure messages; without it a mismatch would show the lists but
        // not which row they belong to.
        SCOPED_TRACE(row.what);
        RecordingSpokenTarget target;
        target.viewMode = row.mode;
        // Calling an empty std::function throws, so rows without a setUp must be skipped. The view
        // mode is set before this, so a setUp could still replace it.
        if (row.setUp) {
            row.setUp(target);
        }
        // The returned key is dropped here; the test ReturnsTheKeyThatActed looks at it.
        InterpretSpokenCommand(Result(row.line), target);
        // EXPECT lets the feedback check and the remaining rows run after a mismatch.
        EXPECT_EQ(target.calls, row.calls);
        EXPECT_EQ(target.feedback, row.feedback);
    }
}

// These rows fix the rules around the commands rather than the commands themselves. In
// "KEY_FORWARD=...;KEY_NEXT=next" the placeholder makes KEY_FORWARD count as not spoken, so
// KEY_NEXT acts. In "KEY_NEXT;KEY_FORWARD" both are spoken and KEY_FORWARD wins, because the
// interpreter's own order decides and not the order in the line.
TEST(SpokenInterpreterFrame, ConfidenceViewModeOrderAndPlaceholder) {
    // An empty value, as in "KEY_NEXT=", is still a spoken key, unlike "...". In the last row the
    // transform tool is not in use, so KEY_ROTATERIGHT does nothing. KEY_UNDO is then passed over,
    // although it acts when spoken alone, and KEY_HELP acts. A failed rotation therefore leaves
    // the page editing keys and goes straight on to the common ones.
    RunRows({
        {"Low confidence does nothing", kEditing, "Low KEY_HELP", {}, {}},
        {"Rejected does nothing", kPages, "Rejected KEY_NEXT", {}, {}},
        {"Medium acts", kEditing, "Medium KEY_HELP", {"ShowHelpPopup()"}, {u"Help"}},
        {"placeholder then next turns the page",
         kPages,
         "High KEY_FORWARD=...;KEY_NEXT=next",
         {"TurnToNextPage()"},
         {u"Next"}},
        {"of two spoken keys the earlier in the order acts",
         kPages,
         "High KEY_NEXT;KEY_FORWARD",
         {"EnterPageEditingLocked()"},
         {u"Forward"}},
        {"a key of another view is ignored", kJournals, "High KEY_NEWPAGE", {}, {}},
        {"page editing ignores the views' edit", kEditing, "High KEY_EDIT", {}, {}},
        {"zooming between the views ignores everything", 1, "High KEY_HELP", {}, {}},
        {"an unknown mode ignores everything", 3, "High KEY_HELP", {}, {}},
        {"no key at all", kEditing, "High", {}, {}},
        {"help is tested after the group",
         kJournals,
         "High KEY_HELP;KEY_EDIT",
         {"EnterPageEditing()"},
         {u"Edit"}},
        {"an empty value counts as spoken", kJournals, "High KEY_NEXT=", {"SelectNextJournal()"}, {u"Next"}},
        {"a failed rotation falls through to the common keys",
         kEditing,
         "High KEY_ROTATERIGHT;KEY_UNDO;KEY_HELP",
         {"ShowHelpPopup()"},
         {u"Help"}},
    });
}

// A key with an empty list of values is a third case beside the placeholder and the empty value.
// It neither acts nor lets a later key act: KEY_FORWARD comes before KEY_NEXT in the pages view,
// so its empty list ends the interpretation and the page isn't turned.
TEST(SpokenInterpreterFrame, AKeyWithoutValuesEndsTheResultWithNothingDone) {
    RecordingSpokenTarget target;
    target.viewMode = kPages;
    // Built by hand, because the list itself has to be empty; a list holding one empty text would
    // count as spoken.
    SpokenResult result;
    result.confidence = SpokenConfidence::High;
    result.properties["KEY_FORWARD"] = {};
    result.properties["KEY_NEXT"] = {u"next"};
    // The empty text is the answer for "no key acted".
    EXPECT_EQ(InterpretSpokenCommand(result, target), "");
    EXPECT_TRUE(target.calls.empty());
    EXPECT_TRUE(target.feedback.empty());
}

// No view mode is set here or in several later tests; they rely on the target starting in page
// editing, where KEY_ZOOMIN and the overlay keys act.
TEST(SpokenInterpreterFrame, ReturnsTheKeyThatActed) {
    RecordingSpokenTarget target;
    // Both keys can act in page editing, but one result runs one command: KEY_ZOOMIN comes first
    // in the order and KEY_SHARE is left alone.
    EXPECT_EQ(InterpretSpokenCommand(Result("High KEY_ZOOMIN;KEY_SHARE"), target), "KEY_ZOOMIN");
    EXPECT_EQ(InterpretSpokenCommand(Result("Low KEY_ZOOMIN"), target), "");
    // A destructive command heard only with Medium confidence ends the result: nothing else runs.
    target.calls.clear();
    // KEY_HELP would act with Medium confidence by itself. Here the refused KEY_CLEARLAYER stops
    // it, in contrast to a failed rotation, which lets KEY_HELP through.
    EXPECT_EQ(InterpretSpokenCommand(Result("Medium KEY_CLEARLAYER;KEY_HELP"), target), "");
    EXPECT_TRUE(target.calls.empty());
}

// The same key can mean different things by view: KEY_FORWARD goes from the journals to page
// turning and from the pages to locked page editing, and KEY_ADD asks for a journal in one and
// adds a page in the other. Long forms such as KEY_NEWPAGE must give the same calls and feedback
// as their short ones.
TEST(SpokenJournalAndPageViews, EveryRow) {
    // Deleting in these two views just opens the message dialog, yet the rows still demand High:
    // with Medium confidence KEY_DELETEJOURNAL and KEY_DELETEPAGE give neither a call nor a text.
    // Creating is less strict, as "Medium KEY_NEWJOURNAL" shows. The closing rows check that next
    // and previous turn pages in page editing just as they do in the pages view.
    RunRows({
        {"journals forward", kJournals, "High KEY_FORWARD", {"ShowPageTurning()"}, {u"Forward"}},
        {"journals next", kJournals, "High KEY_NEXT", {"SelectNextJournal()"}, {u"Next"}},
        {"journals previous", kJournals, "High KEY_PREVIOUS", {"SelectPreviousJournal()"}, {u"Previous"}},
        {"journals add", kJournals, "High KEY_ADD", {"RequestNewJournal()"}, {u"Add Journal"}},
        {"journals new journal",
         kJournals,
         "Medium KEY_NEWJOURNAL",
         {"RequestNewJournal()"},
         {u"Add Journal"}},
        {"journals delete asks",
         kJournals,
         "High KEY_DELETE",
         {"ShowDeleteMessageDialog()"},
         {u"Delete Journal"}},
        {"journals delete journal asks",
         kJournals,
         "High KEY_DELETEJOURNAL",
         {"ShowDeleteMessageDialog()"},
         {u"Delete Journal"}},
        {"journals delete needs High", kJournals, "Medium KEY_DELETEJOURNAL", {}, {}},
        {"journals info", kJournals, "High KEY_INFO", {"ShowInfoJournalPopup()"}, {u"Journal Info"}},
        {"journals journal info",
         kJournals,
         "High KEY_JOURNALINFO",
         {"ShowInfoJournalPopup()"},
         {u"Journal Info"}},
        {"journals page", kJournals, "High KEY_PAGE", {"ShowPageTurning()"}, {u"Page"}},
        {"journals edit", kJournals, "High KEY_EDIT", {"EnterPageEditing()"}, {u"Edit"}},

        {"pages forward", kPages, "High KEY_FORWARD", {"EnterPageEditingLocked()"}, {u"Forward"}},
        {"pages back", kPages, "High KEY_BACK", {"ShowJournalPicking()"}, {u"Back"}},
        {"pages next", kPages, "High KEY_NEXT", {"TurnToNextPage()"}, {u"Next"}},
        {"pages previous", kPages, "High KEY_PREVIOUS", {"TurnToPreviousPage()"}, {u"Previous"}},
        {"pages add", kPages, "High KEY_ADD", {"AddPageInPagesView()"}, {u"Add Page"}},
        {"pages new page", kPages, "High KEY_NEWPAGE", {"AddPageInPagesView()"}, {u"Add Page"}},
        {"pages delete", kPages, "High KEY_DELETE", {"ShowDeleteMessageDialog()"}, {u"Delete Page"}},
        {"pages delete page", kPages, "High KEY_DELETEPAGE", {"ShowDeleteMessageDialog()"}, {u"Delete Page"}},
        {"pages delete needs High", kPages, "Medium KEY_DELETEPAGE", {}, {}},
        {"pages info", kPages, "High KEY_INFO", {"ShowInfoPagePopup()"}, {u"Page Info"}},
        {"pages page info", kPages, "High KEY_PAGEINFO", {"ShowInfoPagePopup()"}, {u"Page Info"}},
        {"pages journal", kPages, "High KEY_JOURNAL", {"ShowJournalsView()"}, {u"Journal"}},
        {"pages edit", kPages, "High KEY_EDIT", {"EnterPageEditing()"}, {u"Edit"}},

        {"editing next turns the page", kEditing, "High KEY_NEXT", {"TurnToNextPage()"}, {u"Next"}},
        {"editing previous turns the page",
         kEditing,
         "High KEY_PREVIOUS",
         {"TurnToPreviousPage()"},
         {u"Previous"}},
    });
}

// In page editing both keys work in two steps that depend on whether the app bar is visible, so
// one target is kept through the whole test and its calls add up.
TEST(SpokenJournalAndPageViews, ForwardAndBackShowAndHideTheChromeInPageEditing) {
    RecordingSpokenTarget target;
    // Starts with the bar hidden, so that the first KEY_FORWARD has something to show.
    target.appBarVisible = false;
    InterpretSpokenCommand(Result("High KEY_FORWARD"), target);
    EXPECT_EQ(target.calls, (Calls{"ShowChrome()"}));
    // Showing the chrome is its own answer, so no text is given.
    EXPECT_TRUE(target.feedback.empty());
    InterpretSpokenCommand(Result("High KEY_FORWARD"), target);
    // The list is unchanged: with the bar already visible the second KEY_FORWARD makes no call and
    // just says its text.
    EXPECT_EQ(target.calls, (Calls{"ShowChrome()"}));
    EXPECT_EQ(target.feedback, (Texts{u"Forward"}));

    // Only the feedback is emptied. The calls are kept, which is why the list below still begins
    // with ShowChrome().
    target.feedback.clear();
    InterpretSpokenCommand(Result("High KEY_BACK"), target);
    InterpretSpokenCommand(Result("High KEY_BACK"), target);
    // The first KEY_BACK finds the bar visible and hides it; the second finds it hidden and leaves
    // for page turning. Neither gives feedback.
    EXPECT_EQ(target.calls, (Calls{"ShowChrome()", "HideChrome()", "ShowPageTurning()"}));
    EXPECT_TRUE(target.feedback.empty());
}

// Export, import, share and cut have rows outside page editing in which the feedback is given but
// no call is made. A text in the feedback is therefore no proof that something was done. Help is
// different: it opens its popup in all three views.
TEST(SpokenCommonKeys, ActInPageEditingAndOnlySayTheirTextElsewhere) {
    // Cut is a copy followed by a delete, and the order protects the drawing. If
    // CopySelectionToClipboard() fails, DeleteSelectionContents() must not run, because the
    // contents would then be lost without being on the clipboard; the text changes to "Nothing to
    // Cut". The selection buttons are updated last, and just when their controls are open. As cut
    // removes contents, Medium confidence isn't enough.
    RunRows({
        {"help in the journals view", kJournals, "High KEY_HELP", {"ShowHelpPopup()"}, {u"Help"}},
        {"help in the pages view", kPages, "High KEY_HELP", {"ShowHelpPopup()"}, {u"Help"}},
        {"export in the pages view", kPages, "High KEY_EXPORT", {}, {u"Export"}},
        {"export", kEditing, "High KEY_EXPORT", {"RequestExportCurrentItem()"}, {u"Export"}},
        {"import", kEditing, "High KEY_IMPORT", {"RequestImportImageAsLayer()"}, {u"Import"}},
        {"import in the journals view", kJournals, "High KEY_IMPORT", {}, {u"Import"}},
        {"copy", kEditing, "High KEY_COPY", {"CopyPageToClipboard()"}, {u"Copy"}},
        {"paste", kEditing, "High KEY_PASTE", {"PasteFromClipboard()"}, {u"Paste"}},
        {"share", kEditing, "High KEY_SHARE", {"ShowSystemShareUI()"}, {u"Share"}},
        {"share in the pages view", kPages, "High KEY_SHARE", {}, {u"Share"}},
        {"cut copies the selection, then clears it",
         kEditing,
         "High KEY_CUT",
         {"CopySelectionToClipboard()", "DeleteSelectionContents()"},
         {u"Cut"}},
        {"cut refreshes the open selection controls",
         kEditing,
         "High KEY_CUT",
         {"CopySelectionToClipboard()", "DeleteSelectionContents()", "UpdateSelectionButtonStates()"},
         {u"Cut"},
         [](RecordingSpokenTarget& t) { t.selectionControlsOpen = true; }},
        {"cut clears nothing when the copy failed",
         kEditing,
         "High KEY_CUT",
         {"CopySelectionToClipboard()"},
         {u"Nothing to Cut"},
         [](RecordingSpokenTarget& t) { t.selectionCopies = false; }},
        {"cut needs High", kEditing, "Medium KEY_CUT", {}, {}},
        {"cut in the pages view", kPages, "High KEY_CUT", {}, {u"Cut"}},
    });
}

// Covers three kinds of command: layer commands that first ask the target whether they are
// possible, tools picked by name, and colours picked by name. The last two look up the value of
// one shared key instead of having a key each.
TEST(SpokenPageEditing, ColourLayersAndTools) {
    // Makes the target answer no to all five layer questions. A refused layer command is silent,
    // with neither a call nor a text, unlike an unknown tool or colour, which is reported.
    auto noLayerTest = [](RecordingSpokenTarget& t) {
        t.canAddLayer = t.canDeleteLayer = t.canMergeUp = t.canMergeDown = t.canMergeAll = false;
    };
    // A tool name is turned into a number, such as "Lasso Tool" into 17. The selection tools then
    // open their controls and refresh the editing bar, and the transform tool, 12, shows its own
    // controls. Colour names are matched as a whole with the leading "Color", so "Color Light
    // Goldenrod Yellow" gives 250, 250, 210. A name that isn't known changes nothing and is
    // repeated after "Not understood: ".
    RunRows({
        {"colour picker", kEditing, "High KEY_COLORPICKER", {"ToggleColorPicker()"}, {u"Color Picker"}},
        {"colour swatch", kEditing, "High KEY_COLORSWATCH", {"ToggleColorSwatchPopup()"}, {u"Color Swatch"}},
        {"add", kEditing, "High KEY_ADD", {"AddLayer()"}, {u"Add Layer"}},
        {"new layer", kEditing, "Medium KEY_NEWLAYER", {"AddLayer()"}, {u"Add Layer"}},
        {"new layer refused", kEditing, "High KEY_NEWLAYER", {}, {}, noLayerTest},
        {"duplicate", kEditing, "High KEY_DUPLICATELAYER", {"DuplicateLayer()"}, {u"Duplicate Layer"}},
        {"duplicate refused", kEditing, "High KEY_DUPLICATELAYER", {}, {}, noLayerTest},
        {"delete", kEditing, "High KEY_DELETE", {"DeleteLayer()"}, {u"Delete Layer"}},
        {"delete layer", kEditing, "High KEY_DELETELAYER", {"DeleteLayer()"}, {u"Delete Layer"}},
        {"delete layer needs High", kEditing, "Medium KEY_DELETELAYER", {}, {}},
        {"delete layer refused", kEditing, "High KEY_DELETELAYER", {}, {}, noLayerTest},
        {"merge up", kEditing, "High KEY_MERGEUP", {"MergeLayerUp()"}, {u"Merge Up"}},
        {"merge up needs High", kEditing, "Medium KEY_MERGEUP", {}, {}},
        {"merge down", kEditing, "High KEY_MERGEDOWN", {"MergeLayerDown()"}, {u"Merge Down"}},
        {"merge down refused", kEditing, "High KEY_MERGEDOWN", {}, {}, noLayerTest},
        {"merge all", kEditing, "High KEY_MERGEALL", {"MergeAllVisibleLayers()"}, {u"Merge All Visible"}},
        {"merge all with one visible layer", kEditing, "High KEY_MERGEALL", {}, {}, noLayerTest},
        {"merge all needs High", kEditing, "Medium KEY_MERGEALL", {}, {}},
        {"increment",
         kEditing,
         "Medium KEY_INCREMENTSELECTEDLAYER",
         {"IncrementSelectedLayer()"},
         {u"Increment Selected Layer"}},
        {"decrement",
         kEditing,
         "High KEY_DECREMENTSELECTEDLAYER",
         {"DecrementSelectedLayer()"},
         {u"Decrement Selected Layer"}},
        {"top", kEditing, "High KEY_SELECTTOPLAYER", {"SelectTopLayer()"}, {u"Select Top Layer"}},
        {"bottom", kEditing, "High KEY_SELECTBOTTOMLAYER", {"SelectBottomLayer()"}, {u"Select Bottom Layer"}},

        {"brush tool", kEditing, "High KEY_EDITINGTOOLS=Brush Tool", {"SetCurrentTool(1)"}, {u"Brush Tool"}},
        {"tortillon",
         kEditing,
         "High KEY_EDITINGTOOLS=Tortillon Tool",
         {"SetCurrentTool(13)"},
         {u"Tortillon Tool"}},
        {"transform tool shows its controls",
         kEditing,
         "High KEY_EDITINGTOOLS=Transform Tool",
         {"SetCurrentTool(12)", "ShowTransformControls()"},
         {u"Transform Tool"}},
        {"lasso tool opens the selection controls",
         kEditing,
         "High KEY_EDITINGTOOLS=Lasso Tool",
         {"SetCurrentTool(17)", "ShowSelectionControlsPopup()", "RefreshEditingBar()"},
         {u"Lasso Tool"}},
        {"elliptical marquee tool",
         kEditing,
         "High KEY_EDITINGTOOLS=Elliptical Marquee Tool",
         {"SetCurrentTool(21)", "ShowSelectionControlsPopup()", "RefreshEditingBar()"},
         {u"Elliptical Marquee Tool"}},
        {"an unknown tool picks none",
         kEditing,
         "High KEY_EDITINGTOOLS=Dropper Tool",
         {},
         {u"Not understood: Dropper Tool"}},
        {"colour red", kEditing, "High KEY_COLOR=Color Red", {"SetCurrentColor(255, 0, 0)"}, {u"Color Red"}},
        {"colour light goldenrod yellow",
         kEditing,
         "High KEY_COLOR=Color Light Goldenrod Yellow",
         {"SetCurrentColor(250, 250, 210)"},
         {u"Color Light Goldenrod Yellow"}},
        {"an unknown colour sets none",
         kEditing,
         "High KEY_COLOR=Color Salmon",
         {},
         {u"Not understood: Color Salmon"}},
    });
}

// Transform commands need the transform tool. Without it a flip says so, while rotating left and
// moving left stay silent; a change to one group should not be copied to the other without
// changing these rows.
TEST(SpokenPageEditing, Transform) {
    // 12 is the number that "Transform Tool" selects in the table above.
    auto transform = [](RecordingSpokenTarget& t) { t.toolType = 12u; };
    // The new value is set first and the overlays are applied after it, so that they show the
    // change. A flip also refreshes the transform controls; rotating and moving don't. Up and left
    // are negative: "move up" adds -50 to the vertical position, and "rotate left" takes the
    // starting angle 0 to -90.
    RunRows({
        {"flip vertical without the transform",
         kEditing,
         "High KEY_FLIPVERTICAL",
         {},
         {u"Transform is not Active"}},
        {"flip vertical",
         kEditing,
         "High KEY_FLIPVERTICAL",
         {"SetTransformFlipVertical(true)", "ApplyTransformOverlays()", "RefreshTransformControls()"},
         {u"Flip Vertical"},
         transform},
        {"flip horizontal without the transform",
         kEditing,
         "High KEY_FLIPHORIZONTAL",
         {},
         {u"Transform is not Active"}},
        {"flip horizontal",
         kEditing,
         "High KEY_FLIPHORIZONTAL",
         {"SetTransformFlipHorizontal(true)", "ApplyTransformOverlays()", "RefreshTransformControls()"},
         {u"Flip Horisontal"},
         transform},
        {"rotate right",
         kEditing,
         "High KEY_ROTATERIGHT",
         {"SetTransformRotationAngle(90)", "ApplyTransformOverlays()"},
         {u"Rotate Right"},
         transform},
        {"rotate left",
         kEditing,
         "High KEY_ROTATELEFT",
         {"SetTransformRotationAngle(-90)", "ApplyTransformOverlays()"},
         {u"Rotate Left"},
         transform},
        {"rotate left without the transform", kEditing, "High KEY_ROTATELEFT", {}, {}},
        {"move up",
         kEditing,
         "High KEY_MOVEUP",
         {"MoveTransformBy(0, -50)", "ApplyTransformOverlays()"},
         {u"Move Up"},
         transform},
        {"move down",
         kEditing,
         "High KEY_MOVEDOWN",
         {"MoveTransformBy(0, 50)", "ApplyTransformOverlays()"},
         {u"Move Down"},
         transform},
        {"move left",
         kEditing,
         "High KEY_MOVELEFT",
         {"MoveTransformBy(-50, 0)", "ApplyTransformOverlays()"},
         {u"Move Left"},
         transform},
        {"move right",
         kEditing,
         "High KEY_MOVERIGHT",
         {"MoveTransformBy(50, 0)", "ApplyTransformOverlays()"},
         {u"Move Right"},
         transform},
        {"move left with the brush", kEditing, "High KEY_MOVELEFT", {}, {}},
    });
}

// The tables start from a new target and so see one step. This test repeats and chains commands to
// show that they work from the current state.
TEST(SpokenPageEditing, FlipTwiceRestoresAndRotationFrom300Gives30) {
    RecordingSpokenTarget target;
    target.toolType = 12u;
    InterpretSpokenCommand(Result("High KEY_FLIPVERTICAL"), target);
    EXPECT_TRUE(target.flippedVertically);
    // The command toggles: the second one passes the opposite of the stored flag, not true again.
    InterpretSpokenCommand(Result("High KEY_FLIPVERTICAL"), target);
    EXPECT_FALSE(target.flippedVertically);

    // 300 + 90 is 390, which is past a full turn and wraps to 30. Negative angles are kept, as the
    // -90 of "rotate left" in the table shows.
    target.rotation = 300.0;
    InterpretSpokenCommand(Result("High KEY_ROTATERIGHT"), target);
    EXPECT_DOUBLE_EQ(target.rotation, 30.0);
}

// Some of these tools can also be chosen through KEY_EDITINGTOOLS. KEY_LASSO must lead to the same
// three calls as the value "Lasso Tool", with 17 as the number, but its text is "Lasso" without
// "Tool".
TEST(SpokenPageEditing, ViewToolsAndSelection) {
    // Zooming in and out multiplies the scale by 2 or 0.5 and keeps the point 600, 400 fixed,
    // while KEY_ACTUALPIXELS sets the scale to 1 whatever it was. KEY_EYEDROPPER is the one row
    // here with a call and no feedback.
    RunRows({
        {"full screen",
         kEditing,
         "High KEY_FULLSCREENMODE",
         {"ToggleFullScreenMode()"},
         {u"Full Screen Mode"}},
        {"hand", kEditing, "High KEY_HAND", {"UsePanTool()"}, {u"Hand"}},
        {"zoom", kEditing, "High KEY_ZOOM", {"UseZoomTool()"}, {u"Zoom"}},
        {"zoom in about the window centre",
         kEditing,
         "High KEY_ZOOMIN",
         {"ZoomBy(2, 600, 400)"},
         {u"Zoom In"}},
        {"zoom out", kEditing, "High KEY_ZOOMOUT", {"ZoomBy(0.5, 600, 400)"}, {u"Zoom Out"}},
        {"fit to screen", kEditing, "High KEY_FITTOSCREEN", {"FitToScreen()"}, {u"Fit to Screen"}},
        {"actual pixels", kEditing, "High KEY_ACTUALPIXELS", {"ZoomTo(1)"}, {u"Actual Pixels"}},
        {"rotate", kEditing, "High KEY_ROTATE", {"UseCanvasRotateTool()"}, {u"Rotate"}},
        {"eye dropper says nothing", kEditing, "High KEY_EYEDROPPER", {"UseDropperTool()"}, {}},
        {"magic wand",
         kEditing,
         "High KEY_MAGICWAND",
         {"SetCurrentTool(19)", "ShowSelectionControlsPopup()", "RefreshEditingBar()"},
         {u"Magic Wand"}},
        {"marquee",
         kEditing,
         "High KEY_MARQUEE",
         {"SetCurrentTool(20)", "ShowSelectionControlsPopup()", "RefreshEditingBar()"},
         {u"Marquee"}},
        {"elliptical marquee",
         kEditing,
         "High KEY_ELLIPTICALMARQUEE",
         {"SetCurrentTool(21)", "ShowSelectionControlsPopup()", "RefreshEditingBar()"},
         {u"Elliptical Marquee"}},
        {"lasso",
         kEditing,
         "High KEY_LASSO",
         {"SetCurrentTool(17)", "ShowSelectionControlsPopup()", "RefreshEditingBar()"},
         {u"Lasso"}},
        {"poly lasso",
         kEditing,
         "High KEY_POLYLASSO",
         {"SetCurrentTool(18)", "ShowSelectionControlsPopup()", "RefreshEditingBar()"},
         {u"Poly Lasso"}},
        {"select all", kEditing, "High KEY_SELECTALL", {"SelectAll()"}, {u"Select All"}},
        {"deselect", kEditing, "High KEY_DESELECT", {"Deselect()"}, {u"Deselect"}},
    });
}

// 0.75 becomes 1.5 and then 3. The starting scale isn't 1, so a command that set the scale to 2 or
// 4 instead of multiplying it would fail.
TEST(SpokenPageEditing, ZoomInTwiceMultipliesTheScaleByFour) {
    RecordingSpokenTarget target;
    target.scale = 0.75f;
    InterpretSpokenCommand(Result("High KEY_ZOOMIN"), target);
    InterpretSpokenCommand(Result("High KEY_ZOOMIN"), target);
    EXPECT_FLOAT_EQ(target.scale, 3.0f);
}

// Several commands here give their text even when they can do nothing: undo and redo with an empty
// history, and KEY_LAYERS when the popup is open already or not ready. Filling and clearing a
// layer are stricter and stay silent unless the confidence is High.
TEST(SpokenPageEditing, LayerContentsFiltersHistoryAndPopups) {
    // With the layers popup open, undo closes it before it changes the page, so the order of the
    // two calls matters. The view filters toggle first and refresh their controls afterwards, so
    // the controls show the new state. Tip size moves in steps of 10 and feather in steps of 0.1,
    // with the sign giving the direction.
    RunRows({
        {"fill layer", kEditing, "High KEY_FILLLAYER", {"FillCurrentLayer()"}, {u"Fill Layer"}},
        {"fill layer needs High", kEditing, "Medium KEY_FILLLAYER", {}, {}},
        {"clear layer", kEditing, "High KEY_CLEARLAYER", {"ClearCurrentLayer()"}, {u"Clear Layer"}},
        {"clear layer needs High", kEditing, "Medium KEY_CLEARLAYER", {}, {}},
        {"mirror",
         kEditing,
         "High KEY_MIRROR",
         {"ToggleMirrorView()", "RefreshViewFilterControls()"},
         {u"Mirror"}},
        {"x-ray", kEditing, "High KEY_XRAY", {"ToggleXRay()", "RefreshViewFilterControls()"}, {u"X-Ray"}},
        {"gray scale",
         kEditing,
         "High KEY_GRAYSCALE",
         {"ToggleGrayscale()", "RefreshViewFilterControls()"},
         {u"Gray Scale"}},
        {"stop listening",
         kEditing,
         "High KEY_STOPLISTENING",
         {"StopListening()", "RefreshEditingBar()"},
         {u"Stop Listening"}},
        {"shortcuts", kEditing, "High KEY_SHORTCUTS", {"ShowKeyboardShortcutsPopup()"}, {u"Shortcuts"}},
        {"undo", kEditing, "High KEY_UNDO", {"Undo()"}, {u"Undo"}},
        {"undo with nothing to undo",
         kEditing,
         "High KEY_UNDO",
         {},
         {u"Undo"},
         [](RecordingSpokenTarget& t) { t.canUndo = false; }},
        {"undo closes the layers popup first",
         kEditing,
         "High KEY_UNDO",
         {"CloseLayersPopup()", "Undo()"},
         {u"Undo"},
         [](RecordingSpokenTarget& t) { t.layersPopupOpen = true; }},
        {"redo", kEditing, "High KEY_REDO", {"Redo()"}, {u"Redo"}},
        {"redo with nothing to redo",
         kEditing,
         "High KEY_REDO",
         {},
         {u"Redo"},
         [](RecordingSpokenTarget& t) { t.canRedo = false; }},
        {"save", kEditing, "High KEY_SAVE", {"SaveCurrentPage()"}, {u"Save"}},
        {"journal", kEditing, "High KEY_JOURNAL", {"ShowJournalsView()"}, {u"Journal"}},
        {"page", kEditing, "High KEY_PAGE", {"ShowPageTurning()"}, {u"Page"}},
        {"layers", kEditing, "High KEY_LAYERS", {"ShowLayersEditorPopup()"}, {u"Layers"}},
        {"layers already open",
         kEditing,
         "High KEY_LAYERS",
         {},
         {u"Layers"},
         [](RecordingSpokenTarget& t) { t.layersPopupOpen = true; }},
        {"layers not ready",
         kEditing,
         "High KEY_LAYERS",
         {},
         {u"Layers"},
         [](RecordingSpokenTarget& t) { t.layersEditorReady = false; }},
        {"stroke preview",
         kEditing,
         "High KEY_STROKEPREVIEW",
         {"ShowStrokePreviewPopup()"},
         {u"Stroke Preview"}},
        {"decrease size", kEditing, "High KEY_DECREASESIZE", {"AdjustTipRadius(-10)"}, {u"Decrease Size"}},
        {"increase size", kEditing, "High KEY_INCREASESIZE", {"AdjustTipRadius(10)"}, {u"Increase Size"}},
        {"decrease feather",
         kEditing,
         "High KEY_DECREASEFEATHER",
         {"AdjustTipFeather(-0.1)"},
         {u"Decrease Feather"}},
        {"increase feather",
         kEditing,
         "High KEY_INCREASEFEATHER",
         {"AdjustTipFeather(0.1)"},
         {u"Increase Feather"}},
    });
}

// These three are setUp functions shared by the overlay tests. Each turns on a single overlay,
// because the general commands behave differently as soon as two are active; rows that need two
// have their own function.
auto Mask = [](RecordingSpokenTarget& t) { t.maskActive = true; };
auto Stencil = [](RecordingSpokenTarget& t) { t.stencilActive = true; };
auto Symmetry = [](RecordingSpokenTarget& t) { t.symmetryActive = true; };

// KEY_INVERT has to guess its object and acts just when exactly one of mask and selection is
// active. With none or both it changes nothing and says why. KEY_INVERTMASK and
// KEY_INVERTSELECTION name the object, so they work with both active, but still refuse when their
// own is not.
TEST(SpokenOverlays, InvertingAndDismissing) {
    auto selection = [](RecordingSpokenTarget& t) { t.selectionControlsOpen = true; };
    auto both = [](RecordingSpokenTarget& t) { t.selectionControlsOpen = t.maskActive = true; };
    // The changed parameters are written to the page before the overlay, the listeners and the
    // controls are told, so that these find the new value. Both ways of inverting the mask must
    // give this same list.
    const Calls invertMask = {"SetPageFrisketParams()", "RefreshMaskControlsOverlay()",
                              "NotifyMaskSettingsChanged()", "RefreshMaskControls()"};
    // Dismissing closes the general interface in any case and then hides the overlays that are
    // active. With none active the list ends after DismissTransientUI(), so nothing is switched
    // off needlessly.
    RunRows({
        {"invert with nothing active",
         kEditing,
         "High KEY_INVERT",
         {},
         {u"Selection or Masks are not Active"}},
        {"invert with both active",
         kEditing,
         "High KEY_INVERT",
         {},
         {u"Be Specific. e.g.\"Invert Selection\""},
         both},
        {"invert the mask", kEditing, "High KEY_INVERT", invertMask, {u"Invert Mask"}, Mask},
        {"invert the selection",
         kEditing,
         "High KEY_INVERT",
         {"InvertSelection()"},
         {u"Invert Selection"},
         selection},
        {"invert mask", kEditing, "High KEY_INVERTMASK", invertMask, {u"Invert Mask"}, both},
        {"invert mask while hidden",
         kEditing,
         "High KEY_INVERTMASK",
         {},
         {u"Mask is not Acvtive"},
         selection},
        {"invert selection",
         kEditing,
         "High KEY_INVERTSELECTION",
         {"InvertSelection()"},
         {u"Invert Selection"},
         both},
        {"invert selection while closed",
         kEditing,
         "High KEY_INVERTSELECTION",
         {},
         {u"Selection is not Acvtive"},
         Mask},
        {"dismiss with nothing shown",
         kEditing,
         "High KEY_DISMISS",
         {"HideXAMLUI()", "DismissTransientUI()"},
         {u"Dissmiss"}},
        {"dismiss hides every overlay",
         kEditing,
         "High KEY_DISMISS",
         {"HideXAMLUI()", "DismissTransientUI()", "ShowSymmetryOverlay(false)", "ShowMaskOverlay(false)",
          "ShowStencilOverlay(false)", "SetUserGridVisible(false)"},
         {u"Dissmiss"},
         [](RecordingSpokenTarget& t) {
             // All four are turned on so that the row can fix the order in which they are hidden:
             // symmetry, mask, stencil, grid.
             t.maskActive = t.stencilActive = t.symmetryActive = t.gridVisible = true;
         }},
    });
}

// The calls in the table don't show which parameters were written, so the stored clipMode is
// checked here. It goes from 0 to 1 and back to 0.
TEST(SpokenOverlays, InvertingTheMaskTwiceRestoresItsClipping) {
    RecordingSpokenTarget target;
    // KEY_INVERT picks the mask because it is active while the selection controls are closed.
    target.maskActive = true;
    InterpretSpokenCommand(Result("High KEY_INVERT"), target);
    EXPECT_EQ(target.frisket.clipMode, 1);
    InterpretSpokenCommand(Result("High KEY_INVERT"), target);
    EXPECT_EQ(target.frisket.clipMode, 0);
}

// KEY_SHAPE needs exactly one of mask and stencil to be active and names it in the feedback:
// "Shape Circle" becomes "Mask Shape Circle". KEY_STENCILSHAPE says which one it means, so it may
// show the stencil itself and gives no text when it succeeds.
TEST(SpokenOverlays, BlendModesShapesAndSymmetryKinds) {
    // The name is looked up before anything is shown: the unknown value "Snowflake" leaves the
    // hidden symmetry hidden, whereas "Snowflake Symmetry" shows the overlay, writes the
    // parameters and then notifies. Matching is on the whole text, so part of a name isn't enough.
    RunRows({
        {"blend mode",
         kEditing,
         "High KEY_BLENDMODE=Blendmode Multiply",
         {"SetCurrentLayerBlendMode(1)"},
         {u"Blendmode Multiply"}},
        {"an unknown blend mode sets none",
         kEditing,
         "High KEY_BLENDMODE=Blendmode Exclusion",
         {},
         {u"Not understood: Blendmode Exclusion"}},
        {"shape with no overlay", kEditing, "High KEY_SHAPE=Shape Circle", {}, {u"No Overlays are Active"}},
        {"shape with both",
         kEditing,
         "High KEY_SHAPE=Shape Circle",
         {},
         {u"Be Specific. e.g.\"Square Stencil\""},
         [](RecordingSpokenTarget& t) { t.maskActive = t.stencilActive = true; }},
        {"shape of the mask",
         kEditing,
         "High KEY_SHAPE=Shape Circle",
         {"SetMaskShape(5)", "RefreshMaskControls()"},
         {u"Mask Shape Circle"},
         Mask},
        {"shape of the stencil",
         kEditing,
         "High KEY_SHAPE=Shape Square",
         {"SetStencilShape(3)", "RefreshStencilControls()"},
         {u"Stencil Shape Square"},
         Stencil},
        {"an unknown shape sets none",
         kEditing,
         "High KEY_SHAPE=Shape Oval",
         {},
         {u"Not understood: Shape Oval"},
         Mask},
        {"stencil shape shows the stencil",
         kEditing,
         "High KEY_STENCILSHAPE=Shape Ellipse",
         {"ShowStencilOverlay(true)", "SetStencilShape(6)", "RefreshStencilControls()"},
         {}},
        {"mask shape on a shown mask",
         kEditing,
         "High KEY_MASKSHAPE=Shape Triangle",
         {"SetMaskShape(4)", "RefreshMaskControls()"},
         {},
         Mask},
        {"symmetry kind shows the symmetry",
         kEditing,
         "High KEY_SYMMETRYTYPES=Snowflake Symmetry",
         {"ShowSymmetryOverlay(true)", "SetPageSymmetryParams()", "NotifySymmetrySettingsChanged()"},
         {u"Snowflake Symmetry"}},
        {"an unknown symmetry kind sets none",
         kEditing,
         "High KEY_SYMMETRYTYPES=Snowflake",
         {},
         {u"Not understood: Snowflake"}},
        {"symmetry kind without a page",
         kEditing,
         "High KEY_SYMMETRYTYPES=Rotational Symmetry",
         {"NotifySymmetrySettingsChanged()"},
         {u"Rotational Symmetry"},
         [](RecordingSpokenTarget& t) {
             // The symmetry is already shown, so no ShowSymmetryOverlay call is expected. Without
             // a page there is nowhere to write the parameters; the notification and the text
             // still come.
             t.symmetryActive = true;
             t.hasPage = false;
         }},
    });
}

// The recorded call SetPageSymmetryParams() carries no arguments, so the table can't tell one kind
// from another. This test reads the stored value instead: "Snowflake Symmetry" is kind 4, and the
// overlay is left switched on.
TEST(SpokenOverlays, SymmetryKindIsStoredInThePage) {
    RecordingSpokenTarget target;
    InterpretSpokenCommand(Result("High KEY_SYMMETRYTYPES=Snowflake Symmetry"), target);
    EXPECT_TRUE(target.symmetryActive);
    EXPECT_EQ(target.symmetry.kind, 4);
}

// KEY_LOCK and KEY_CENTER choose among stencil, mask and symmetry and act when exactly one is
// active. The keys that name an overlay don't show a hidden one, as KEY_STENCILSHAPE does; they
// say which word activates it and make no call.
TEST(SpokenOverlays, LocksAndCentres) {
    // Two active overlays are enough to make the general keys ambiguous.
    auto stencilAndSymmetry = [](RecordingSpokenTarget& t) { t.stencilActive = t.symmetryActive = true; };
    // Locking toggles a flag and refreshes the controls of that overlay. Centring takes another
    // path: it writes the parameters to the page and sends a notification, so its rows expect no
    // Refresh call. The general key says just "Lock" or "Center", and the specific one adds the
    // overlay's name, even where the calls are the same.
    RunRows({
        {"lock with none", kEditing, "High KEY_LOCK", {}, {u"No Overlays are Active"}},
        {"lock with two",
         kEditing,
         "High KEY_LOCK",
         {},
         {u"Be Specific. e.g.\"Lock Stencil\""},
         stencilAndSymmetry},
        {"lock the stencil",
         kEditing,
         "High KEY_LOCK",
         {"ToggleStencilLock()", "RefreshStencilControls()"},
         {u"Lock"},
         Stencil},
        {"lock the mask",
         kEditing,
         "High KEY_LOCK",
         {"ToggleMaskLock()", "RefreshMaskControls()"},
         {u"Lock"},
         Mask},
        {"lock the symmetry",
         kEditing,
         "High KEY_LOCK",
         {"ToggleSymmetryLock()", "RefreshSymmetryControls()"},
         {u"Lock"},
         Symmetry},
        {"lock stencil",
         kEditing,
         "High KEY_STENCILLOCK",
         {"ToggleStencilLock()", "RefreshStencilControls()"},
         {u"Lock Stencil"},
         Stencil},
        {"lock stencil hidden",
         kEditing,
         "High KEY_STENCILLOCK",
         {},
         {u"Say \"Stencil\" to activate the overlay"}},
        {"lock mask",
         kEditing,
         "High KEY_MASKLOCK",
         {"ToggleMaskLock()", "RefreshMaskControls()"},
         {u"Lock Mask"},
         Mask},
        {"lock mask hidden", kEditing, "High KEY_MASKLOCK", {}, {u"Say \"Mask\" to activate the overlay"}},
        {"lock symmetry",
         kEditing,
         "High KEY_SYMMETRYLOCK",
         {"ToggleSymmetryLock()", "RefreshSymmetryControls()"},
         {u"Lock Symmetry"},
         Symmetry},
        {"lock symmetry hidden",
         kEditing,
         "High KEY_SYMMETRYLOCK",
         {},
         {u"Say \"Symmetry\" to activate the overlay"}},
        {"clip symmetry",
         kEditing,
         "High KEY_SYMMETRYCLIP",
         {"ToggleSymmetryClip()", "RefreshSymmetryControls()"},
         {u"Clip Symmetry"},
         Symmetry},
        {"clip symmetry hidden",
         kEditing,
         "High KEY_SYMMETRYCLIP",
         {},
         {u"Say \"Symmetry\" to activate the overlay"}},
        {"centre with none", kEditing, "High KEY_CENTER", {}, {u"No Overlays are Active"}},
        {"centre with two",
         kEditing,
         "High KEY_CENTER",
         {},
         {u"Be Specific. e.g.\"Center Stencil\""},
         stencilAndSymmetry},
        {"centre the one",
         kEditing,
         "High KEY_CENTER",
         {"SetPageFrisketParams()", "NotifyMaskSettingsChanged()"},
         {u"Center"},
         Mask},
        {"centre stencil",
         kEditing,
         "High KEY_STENCILCENTER",
         {"SetPageStencilParams()", "NotifyStencilSettingsChanged()"},
         {u"Center Stencil"},
         Stencil},
        {"centre stencil hidden",
         kEditing,
         "High KEY_STENCILCENTER",
         {},
         {u"Say \"Stencil\" to activate the overlay"}},
        {"centre mask",
         kEditing,
         "High KEY_MASKCENTER",
         {"SetPageFrisketParams()", "NotifyMaskSettingsChanged()"},
         {u"Center Mask"},
         Mask},
        {"centre mask hidden",
         kEditing,
         "High KEY_MASKCENTER",
         {},
         {u"Say \"Mask\" to activate the overlay"}},
        {"centre symmetry",
         kEditing,
         "High KEY_SYMMETRYCENTER",
         {"SetPageSymmetryParams()", "NotifySymmetrySettingsChanged()"},
         {u"Center Symmetry"},
         Symmetry},
        {"centre symmetry hidden",
         kEditing,
         "High KEY_SYMMETRYCENTER",
         {},
         {u"Say \"Symmetry\" to activate the overlay"}},
        {"centre without a page only notifies",
         kEditing,
         "High KEY_SYMMETRYCENTER",
         {"NotifySymmetrySettingsChanged()"},
         {u"Center Symmetry"},
         [](RecordingSpokenTarget& t) {
             t.symmetryActive = true;
             // Without a page the write is skipped, and the notification and the text remain.
             t.hasPage = false;
         }},
    });
}

// Checks the values that centring stores, which the recorded calls in the table don't carry.
TEST(SpokenOverlays, CentringPutsTheSymmetryAtThePageCentreUnturned) {
    RecordingSpokenTarget target;
    target.symmetryActive = true;
    // The centre is half of each side: 2000 gives 1000 and 1500 gives 750. The sides differ, so
    // mixing up width and height would fail.
    target.pageSize = {2000, 1500};
    // The angle and the horizontal position start away from the expected results, so the test
    // can't pass when they are left untouched.
    target.symmetry.angle = 33.0f;
    target.symmetry.centerX = 5.0f;
    target.symmetry.kind = 3;
    InterpretSpokenCommand(Result("High KEY_CENTER"), target);
    EXPECT_FLOAT_EQ(target.symmetry.angle, 0.0f);
    EXPECT_FLOAT_EQ(target.symmetry.centerX, 1000.0f);
    EXPECT_FLOAT_EQ(target.symmetry.centerY, 750.0f);
    // Centring changes the position and the angle of the existing parameters; writing a newly made
    // set would lose the kind.
    EXPECT_EQ(target.symmetry.kind, 3);
}

// Each switch passes the opposite of the present state: KEY_SYMMETRY asks for true on a new target
// and for false once the symmetry is active.
TEST(SpokenOverlays, Switches) {
    // The overlay is switched first, then the open interface is closed, and the refresh comes last
    // so that it sees the new state. KEY_DISMISS works the other way round and closes the
    // interface before the overlays. Mask, stencil and grid refresh their own controls, but
    // symmetry refreshes the editing bar.
    RunRows({
        {"symmetry on",
         kEditing,
         "High KEY_SYMMETRY",
         {"ShowSymmetryOverlay(true)", "HideXAMLUI()", "DismissTransientUI()", "RefreshEditingBar()"},
         {u"Symmetry"}},
        {"symmetry off",
         kEditing,
         "High KEY_SYMMETRY",
         {"ShowSymmetryOverlay(false)", "HideXAMLUI()", "DismissTransientUI()", "RefreshEditingBar()"},
         {u"Symmetry"},
         Symmetry},
        {"mask on",
         kEditing,
         "High KEY_MASK",
         {"ShowMaskOverlay(true)", "HideXAMLUI()", "DismissTransientUI()", "RefreshMaskControls()"},
         {u"Mask"}},
        {"stencil off",
         kEditing,
         "High KEY_STENCIL",
         {"ShowStencilOverlay(false)", "HideXAMLUI()", "DismissTransientUI()", "RefreshStencilControls()"},
         {u"Stencil"},
         Stencil},
        {"grid on",
         kEditing,
         "High KEY_GRID",
         {"SetUserGridVisible(true)", "HideXAMLUI()", "DismissTransientUI()", "RefreshGridControls()"},
         {u"Grid"}},
    });
}

}  // namespace
}  // namespace tamborelle
