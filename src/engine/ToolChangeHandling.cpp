/*
 * Carries a tool change out to the interface and answers questions about the tool in effect. It
 * keeps no state of its own: everything is reached through the ViewerToolHost passed in, and parts
 * of the interface the host does not have are skipped. A change of the current tool runs through
 * CurrentToolDidChange, which ends at the icon palettes and one dial menu; dropping a temporary
 * tool takes the shorter way through EndTemporaryTool and RefreshToolIcons to the same listeners.
 * The menu commands write to the ToolStateBroker and, for the touch assignments, end by notifying
 * the host.
 */
#include "engine/ToolChangeHandling.h"

namespace tamborelle::ToolChangeHandling {

namespace {

// The current journal and its current page, both present.
struct CurrentPage {
    std::shared_ptr<Journal> journal;
    Journal::PagePtr page;
    explicit operator bool() const { return journal && page; }
};

// The page is asked for only when there is a journal, so the result is empty, a journal without a
// page, or both; it tests true just for the last.
CurrentPage Current(ViewerToolHost& host) {
    CurrentPage current{host.CurrentJournal(), nullptr};
    if (current.journal) {
        current.page = host.CurrentPage();
    }
    return current;
}

// One menu hears of a change, picked by rank. With journalEditing null and the other two set,
// pageTurning is returned and journalPicking is not told. The result is null when all three are,
// so callers test it.
ToolChangeListener* FirstDialMenu(const ViewerDialMenus& menus) {
    if (menus.journalEditing) {
        return menus.journalEditing;
    }
    return menus.pageTurning ? menus.pageTurning : menus.journalPicking;
}

}  // namespace

// Without a broker the run still goes on: the paper step is left out, visible selection options
// are hidden because no selecting tool can be found, and the remaining listeners are told as
// usual.
void CurrentToolDidChange(ViewerToolHost& host) {
    ToolStateBroker* tools = host.Tools();
    if (tools) {
        ApplyToolPaperToPalette(host, tools->GetCurrentToolPaperTexture());
    }
    // The selection tool options close with a tool that does not select, and
    // otherwise show the new tool (tool notices reach only the chrome).
    if (ViewOverlay* options = host.SelectionToolOptions(); options && options->Visible()) {
        if (tools && IsSelectionToolCurrent(*tools)) {
            options->CurrentToolDidChange();
        } else {
            options->SetVisible(false);
        }
    }
    if (ViewerMainPageLink* page = host.MainPage(); page && page->IsSelectionControlsPopupOpen()) {
        // Controls that are not idle keep their popup, which is refreshed in place rather than
        // closed.
        if (page->SelectionControlsAreIdle()) {
            page->CloseSelectionControls();
        } else {
            page->RefreshSelectionControls();
        }
    }
    if (ViewOverlay* bar = host.EditingBar()) {
        bar->Refresh();
        host.RaiseRedrawFlag();
    }
    for (ToolChangeListener* palette : host.IconPalettes()) {
        palette->ToolDidChange();
    }
    if (ToolChangeListener* menu = FirstDialMenu(host.DialMenus())) {
        menu->ToolDidChange();
    }
}

bool IsSelectionToolCurrent(const ToolStateBroker& tools) {
    const auto tool = tools.GetCurrentTool();
    return tool && IsSelectionToolType(tool->GetToolType());
}

std::shared_ptr<ImageTool> GetActiveSelectionTool(const ToolStateBroker& tools) {
    // An empty list has no position to bring into range, so this returns before ToolAt is called.
    if (tools.ToolCount() == 0) {
        return nullptr;
    }
    // ToolAt keeps both positions within the list.
    auto current = tools.ToolAt(tools.CurrentPosition());
    if (current && current->IsSelectionTool()) {
        return current;
    }
    return tools.ToolAt(tools.LastSelectionTool());
}

bool IsPaintToolInEffect(const ToolStateBroker& tools) {
    if (const auto temporary = tools.TemporaryTool()) {
        // A temporary tool that does not paint gives false even when the current tool paints.
        return temporary->IsPaintTool();
    }
    const auto current = tools.GetCurrentTool();
    return current && current->IsPaintTool();
}

void EndTemporaryTool(ViewerToolHost& host) {
    ToolStateBroker* tools = host.Tools();
    if (!tools || !tools->TemporaryTool()) {
        return;
    }
    // Cleared before the icons are told, so a listener that asks the broker for the temporary tool
    // finds none.
    tools->ClearTemporaryTool();
    RefreshToolIcons(host);
}

void RefreshToolIcons(ViewerToolHost& host) {
    for (ToolChangeListener* palette : host.IconPalettes()) {
        palette->AlternateToolDidChange();
    }
    if (ToolChangeListener* menu = FirstDialMenu(host.DialMenus())) {
        menu->AlternateToolDidChange();
    }
}

void ApplyToolPaperToPalette(ViewerToolHost& host, const std::shared_ptr<PaperTexture>& paper) {
    TexturePalette* palette = host.Papers();
    if (palette && paper && Current(host)) {
        // The palette's entry is a copy: editing it must not reach the tool
        // until the editor hands the change back. A palette whose textures
        // were never asked for has none to replace yet.
        auto copy = PaperTexture::Create();
        copy->CopyFrom(paper);
        palette->RebuildTextures();
        palette->Replace(0, std::move(copy));
    }
    // Reached on each path: a missing palette, paper or page skips the replacement but not the
    // stamp.
    host.StampLastActivity();
}

bool ShowStrokePreviewPopup(ViewerToolHost& host, int mode, const DoublePoint& viewSize,
                            const DoublePoint& appBarAnchor, float rasterDpi) {
    ToolStateBroker* tools = host.Tools();
    const auto tool = tools ? tools->GetCurrentPaintTool() : nullptr;
    // Decided before DismissTransientUI, so a refused call leaves the open popups alone.
    if (!tool || !tool->IsPaintTool()) {
        return false;
    }
    host.DismissTransientUI();
    // A view of 1200 by 800 puts the popup at (600, 600).
    const DoublePoint position{viewSize.x * 0.5, viewSize.y * 0.75};
    // At 192 dpi the factor is 96 / 192 = 0.5, so an anchor of (300, 80) becomes (150, 40). A dpi
    // of zero or less leaves the anchor unscaled and avoids the division.
    const double toViewPixels = rasterDpi > 0.0f ? 96.0 / double{rasterDpi} : 1.0;
    const DoublePoint anchor{appBarAnchor.x * toViewPixels, appBarAnchor.y * toViewPixels};
    tool->ShowToolOptions(anchor, position, false, mode);
    return true;
}

bool ShowLayersEditor(ViewerToolHost& host) {
    const CurrentPage current = Current(host);
    // The tests run left to right: WaitForPageReady is reached only when both journal and page are
    // present, which the dereference of current.journal relies on.
    if (!host.EditingBar() || !current || !current.journal->WaitForPageReady(current.page, true)) {
        return false;
    }
    host.StampLastActivity();
    if (ToolStateBroker* tools = host.Tools()) {
        if (const auto tool = tools->GetCurrentTool()) {
            // Cancelled while it is still the current tool; after the switch below GetCurrentTool
            // would no longer lead to it.
            tool->Cancel(true);
        }
        // The transform tool is left for the paint tool it was picked from.
        if (tools->CurrentPosition() == ToolPosition::kTransform) {
            tools->SetCurrentTool(tools->LastPaintTool(), true, true);
        }
    }
    host.ShowLayersEditorPopup();
    return true;
}

namespace {

using PagePopup = void (ViewerMainPageLink::*)(const std::shared_ptr<Journal>&, const Journal::PagePtr&,
                                               const DoublePoint&);

// A tool's options popup of the main page at a point; the time is stamped
// whether or not it could open.
bool ShowToolPopup(ViewerToolHost& host, PagePopup popup, const DoublePoint& at) {
    // The popup comes as a member pointer, so both icon functions share this null test and the
    // stamp.
    ViewerMainPageLink* mainPage = host.MainPage();
    if (mainPage) {
        (mainPage->*popup)(host.CurrentJournal(), host.CurrentPage(), at);
    }
    host.StampLastActivity();
    return mainPage != nullptr;
}

}  // namespace

bool ShowMagicEraserOptions(ViewerToolHost& host, const DoublePoint& at) {
    return ShowToolPopup(host, &ViewerMainPageLink::ShowMagicEraserToolPopup, at);
}

bool ShowBucketOptions(ViewerToolHost& host, const DoublePoint& at) {
    return ShowToolPopup(host, &ViewerMainPageLink::ShowBucketToolPopup, at);
}

void HandleInputAssignmentCommand(ViewerToolHost& host, int command) {
    ToolStateBroker* tools = host.Tools();
    if (!tools || command < 1 || command > 10) {
        return;
    }
    const TRGBColor color = host.PaletteColor();
    const auto commonEnd = [&] {
        host.CurrentToolDidChange();
        host.RefreshAppBar();
    };
    switch (command) {
        case 1:
            host.ClearCurrentLayer();
            tools->SetCurrentTool(tools->LastNonEraserPaintTool(), true, true);
            return;
        case 2:
        case 3:
        case 4:
            tools->SetTouchCanPaint(true);
            host.CurrentToolDidChange();
            // Commands 2, 3 and 4 become functions 0, 1 and 2.
            tools->SetFingerUseFunction(command - 2);
            host.RefreshAppBar();
            tools->SetFingerTool(color, false);
            tools->SetUseIndependentTouchTool(true);
            commonEnd();
            return;
        case 5:
        case 6:
        case 7:
            // Commands 5, 6 and 7 become functions 0, 1 and 2. Only the eraser end changes here,
            // so commonEnd is not run.
            tools->SetEraserFunction(command - 5);
            host.RefreshAppBar();
            tools->SetStylusEraserButtonTool(color, false);
            return;
        default:
            break;
    }
    // 8 resets touch, then falls through to 9, which resets the eraser end,
    // then to 10, which ends independent touch.
    if (command == 8) {
        tools->SetFingerUseFunction(0);
        host.RefreshAppBar();
        tools->SetFingerTool(color, true);
    }
    // Command 10 passes over this block and leaves the eraser end as it was set.
    if (command <= 9) {
        tools->SetEraserFunction(0);
        host.RefreshAppBar();
        tools->SetStylusEraserButtonTool(color, true);
    }
    tools->SetUseIndependentTouchTool(false);
    commonEnd();
}

}  // namespace tamborelle::ToolChangeHandling
