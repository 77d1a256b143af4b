// The viewer following the current tool over the real tool state: the steps
// of a tool change in their order, which overlays and popups follow which
// changes, the questions about the current tool, the tool popups (shown only
// where the main page exists) and the app bar's touch and eraser-end menu.
#include <gtest/gtest.h>

#include "engine/ViewerToolFixture.h"

namespace tamborelle {
namespace {

using test::ViewerToolTest;
using Handling = ViewerToolTest;

// The pencil's place in the tool list (its type's number).
constexpr std::uint32_t kPencil = ToIndex(ToolType::Pencil);

TEST_F(Handling, ToolChangeTellsEveryoneInOrder) {
    mainPage.selectionPopupOpen = true;
    mainPage.selectionIdle = false;
    dials.pageTurning = &dialTurning;
    dials.journalPicking = &dialPicking;
    selectionOptions_.SetVisible(true);
    tools_.SetCurrentTool(ToolPosition::kLasso, true, true);
    log.clear();
    toolChanges = 0;

    tools_.SetCurrentTool(ToolPosition::kBrush, true, true);
    EXPECT_EQ(tools_.CurrentPosition(), ToolPosition::kBrush);
    // palette entry 0, selection options hidden, selection controls updated,
    // editing bar and redraw, icon palettes, the first dial menu present.
    EXPECT_EQ(log, "pO(refresh selection)eR[icons 1][icons 2][dial turning]");
    EXPECT_EQ(toolChanges, 1);
}

TEST_F(Handling, WhatFollowsWhichChange) {
    struct Case {
        std::uint32_t from, to;
        bool optionsShown, popupOpen, idle, editingBar;
        std::uint32_t current;
        const char* after;  // what follows the palette's entry 0
        bool optionsAfter;
    };
    const std::vector<Case> table = {
        // Between two selection tools the options stay and show the new tool.
        {ToolPosition::kLasso, ToolPosition::kMarquee, true, false, true, true, ToolPosition::kMarquee,
         "~oeR[icons 1][icons 2]", true},
        // A hidden overlay is not hidden again.
        {ToolPosition::kLasso, ToolPosition::kBrush, false, false, true, true, ToolPosition::kBrush,
         "eR[icons 1][icons 2]", false},
        // Idle selection controls close; without an editing bar there is no redraw.
        {ToolPosition::kMarquee, ToolPosition::kBrush, true, true, true, false, ToolPosition::kBrush,
         "O(close selection)[icons 1][icons 2]", false},
        // Asking for the second lasso position gives the lasso.
        {ToolPosition::kBrush, 18, false, false, true, true, ToolPosition::kLasso, "eR[icons 1][icons 2]",
         false},
    };
    for (const auto& c : table) {
        tools_.SetCurrentTool(c.from, true, true);
        selectionOptions_.SetVisible(c.optionsShown);
        mainPage.selectionPopupOpen = c.popupOpen;
        mainPage.selectionIdle = c.idle;
        withEditingBar = c.editingBar;
        log.clear();
        tools_.SetCurrentTool(c.to, true, true);
        EXPECT_EQ(tools_.CurrentPosition(), c.current) << c.from << " to " << c.to;
        // The palette's entry 0 comes first, then the rest.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), 'p');
        EXPECT_EQ(log.substr(1), c.after) << c.from << " to " << c.to;
        EXPECT_EQ(selectionOptions_.Visible(), c.optionsAfter) << c.from << " to " << c.to;
    }
}

TEST_F(Handling, DialMenusFirstPresentForTheToolAllForThePreset) {
    dials = {&dialEditing, &dialTurning, &dialPicking};
    ToolChangeHandling::CurrentToolDidChange(*this);
    EXPECT_NE(log.find("[dial editing]"), std::string::npos);
    EXPECT_EQ(log.find("[dial turning]"), std::string::npos);

    log.clear();
    PaperChangeHandling::RefreshBrushOverlays(*this);
    EXPECT_EQ(log, "(preview paper)(preview preset)[dial picking][dial turning][dial editing]");
}

TEST_F(Handling, ToolPaperReachesThePaletteAsACopy) {
    activityStamps = 0;
    const auto toolPaper = tools_.GetCurrentToolPaperTexture();
    ASSERT_TRUE(toolPaper);
    ToolChangeHandling::ApplyToolPaperToPalette(*this, toolPaper);
    ASSERT_EQ(palette_->Textures().size(), 3u);
    EXPECT_NE(palette_->Textures()[0], toolPaper);
    EXPECT_EQ(palette_->Records()[0], toolPaper->GetPaperParams());
    EXPECT_EQ(activityStamps, 1);

    // Without a current journal the palette is left alone; the time is still stamped.
    withJournal = false;
    const auto before = palette_->Textures()[0];
    ToolChangeHandling::ApplyToolPaperToPalette(*this, PaperTexture::Create());
    EXPECT_EQ(palette_->Textures()[0], before);
    EXPECT_EQ(activityStamps, 2);
}

TEST_F(Handling, QuestionsAboutTheCurrentTool) {
    tools_.SetCurrentTool(ToolPosition::kMarquee, true, true);
    EXPECT_TRUE(ToolChangeHandling::IsSelectionToolCurrent(tools_));
    EXPECT_EQ(ToolChangeHandling::GetActiveSelectionTool(tools_), tools_.ToolAt(ToolPosition::kMarquee));

    tools_.SetCurrentTool(ToolPosition::kBrush, true, true);
    EXPECT_FALSE(ToolChangeHandling::IsSelectionToolCurrent(tools_));
    // The brush is current: the last selection tool used answers.
    EXPECT_EQ(ToolChangeHandling::GetActiveSelectionTool(tools_), tools_.ToolAt(ToolPosition::kMarquee));
    EXPECT_TRUE(ToolChangeHandling::IsPaintToolInEffect(tools_));

    // A temporary pan tool decides while it is set.
    tools_.SetTemporaryTool(tools_.ToolAt(ToolPosition::kPan));
    EXPECT_FALSE(ToolChangeHandling::IsPaintToolInEffect(tools_));
    log.clear();
    ToolChangeHandling::EndTemporaryTool(*this);
    EXPECT_FALSE(tools_.TemporaryTool());
    EXPECT_TRUE(ToolChangeHandling::IsPaintToolInEffect(tools_));
    EXPECT_EQ(log, "[icons 1 alt][icons 2 alt]");
    // Nothing to end: the icons are not told.
    log.clear();
    ToolChangeHandling::EndTemporaryTool(*this);
    EXPECT_EQ(log, "");

    ToolStateBroker empty;
    EXPECT_FALSE(ToolChangeHandling::GetActiveSelectionTool(empty));
    EXPECT_FALSE(ToolChangeHandling::IsPaintToolInEffect(empty));
    EXPECT_FALSE(ToolChangeHandling::IsSelectionToolCurrent(empty));
}

TEST_F(Handling, StrokePreviewAskedOfThePaintTool) {
    tools_.SetCurrentTool(ToolPosition::kBrush, true, true);
    log.clear();
    EXPECT_TRUE(ToolChangeHandling::ShowStrokePreviewPopup(*this, 1, {1200, 800}, {300, 60}, 192.0f));
    EXPECT_EQ(log, "(dismiss)");
    EXPECT_EQ(link_->previewTool.lock(), tools_.ToolAt(ToolPosition::kBrush));
    EXPECT_DOUBLE_EQ(link_->previewPoint.x, 600.0);
    EXPECT_DOUBLE_EQ(link_->previewPoint.y, 600.0);
    EXPECT_DOUBLE_EQ(link_->previewAnchor.x, 150.0);
    EXPECT_DOUBLE_EQ(link_->previewAnchor.y, 30.0);
    EXPECT_EQ(link_->previewMode, 1);

    // No tools: nothing is dismissed and nothing asked.
    tools_.Initialize();
    log.clear();
    EXPECT_FALSE(ToolChangeHandling::ShowStrokePreviewPopup(*this, 0, {1200, 800}, {300, 60}, 96.0f));
    EXPECT_EQ(log, "");
}

TEST_F(Handling, LayersEditorOnlyInPageEditingWithAPage) {
    tools_.SetCurrentTool(kPencil, true, true);
    tools_.SetCurrentTool(ToolPosition::kTransform, true, true);
    ASSERT_EQ(tools_.CurrentPosition(), ToolPosition::kTransform);

    // Outside page editing (no editing bar): the transform tool is not left for a popup that does not open.
    withEditingBar = false;
    log.clear();
    activityStamps = 0;
    EXPECT_FALSE(ToolChangeHandling::ShowLayersEditor(*this));
    EXPECT_EQ(tools_.CurrentPosition(), ToolPosition::kTransform);
    EXPECT_EQ(activityStamps, 0);
    EXPECT_EQ(log.find("(layers)"), std::string::npos);
    withEditingBar = true;
    withJournal = false;
    EXPECT_FALSE(ToolChangeHandling::ShowLayersEditor(*this));
    EXPECT_EQ(log.find("(layers)"), std::string::npos);

    withJournal = true;
    EXPECT_TRUE(ToolChangeHandling::ShowLayersEditor(*this));
    EXPECT_EQ(tools_.CurrentPosition(), kPencil);
    EXPECT_EQ(layersShownFor.first, journal_);
    EXPECT_EQ(layersShownFor.second, page_);
    EXPECT_EQ(log.substr(log.size() - 8), "(layers)");
}

TEST_F(Handling, IconPopupsNeedTheMainPage) {
    using Show = bool (*)(ViewerToolHost&, const DoublePoint&);
    const std::vector<std::pair<Show, const char*>> popups = {
        {ToolChangeHandling::ShowMagicEraserOptions, "(magic eraser)"},
        {ToolChangeHandling::ShowBucketOptions, "(bucket)"},
    };
    for (const auto& [show, shown] : popups) {
        withMainPage = false;
        log.clear();
        EXPECT_FALSE(show(*this, {10, 20})) << shown;
        EXPECT_EQ(log, "") << shown;
        withMainPage = true;
        EXPECT_TRUE(show(*this, {10, 20})) << shown;
        EXPECT_EQ(log, shown);
        EXPECT_DOUBLE_EQ(mainPage.shownAt.y, 20.0);
    }
}

TEST_F(Handling, InputAssignmentCommands) {
    struct Case {
        int command;
        std::int32_t finger, eraser;
        bool independentTouch;
        int toolChanges, appBarRefreshes;
    };
    // Starting from finger 2, eraser 2, independent touch on.
    const std::vector<Case> table = {
        {2, 0, 2, true, 3, 2},   {4, 2, 2, true, 3, 2},  {5, 2, 0, true, 0, 1},
        {7, 2, 2, true, 0, 1},   {8, 0, 0, false, 2, 3}, {9, 2, 0, false, 1, 2},
        {10, 2, 2, false, 1, 1}, {0, 2, 2, true, 0, 0},  {11, 2, 2, true, 0, 0},
    };
    for (const auto& c : table) {
        tools_.SetFingerUseFunction(2);
        tools_.SetEraserFunction(2);
        tools_.SetUseIndependentTouchTool(true);
        tools_.SetTouchCanPaint(false);
        toolChanges = 0;
        appBarRefreshes = 0;
        ToolChangeHandling::HandleInputAssignmentCommand(*this, c.command);
        EXPECT_EQ(tools_.FingerUseFunction(), c.finger) << c.command;
        EXPECT_EQ(tools_.EraserFunction(), c.eraser) << c.command;
        EXPECT_EQ(tools_.UseIndependentTouchTool(), c.independentTouch) << c.command;
        EXPECT_EQ(tools_.TouchCanPaint(), c.command >= 2 && c.command <= 4) << c.command;
        EXPECT_EQ(toolChanges, c.toolChanges) << c.command;
        EXPECT_EQ(appBarRefreshes, c.appBarRefreshes) << c.command;
    }
}

TEST_F(Handling, AssignmentsCaptureTheCurrentOrTemporaryTool) {
    tools_.SetCurrentTool(kPencil, true, true);
    ToolChangeHandling::HandleInputAssignmentCommand(*this, 3);
    EXPECT_EQ(tools_.FingerTool(), tools_.ToolAt(kPencil));
    ToolChangeHandling::HandleInputAssignmentCommand(*this, 6);
    EXPECT_EQ(tools_.StylusEraserTool(), tools_.ToolAt(kPencil));

    // The clear command empties the layer and returns to the last paint tool
    // that is not the eraser.
    tools_.SetCurrentTool(ToolPosition::kEraser, true, true);
    log.clear();
    ToolChangeHandling::HandleInputAssignmentCommand(*this, 1);
    EXPECT_EQ(log.substr(0, 13), "(clear layer)");
    EXPECT_EQ(tools_.CurrentPosition(), kPencil);
}

}  // namespace
}  // namespace tamborelle
