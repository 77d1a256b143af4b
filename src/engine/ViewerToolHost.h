// What the viewer's tool, paper and colour handling reads and tells: the tool
// state, the texture palette, the current journal and page, and the on-canvas
// interface that follows the tool. JournalViewer implements it over its own
// members; the collaborators that are not built yet (the main page's popups,
// the icon palettes, the dial menus, the app bar and the stroke preview popup)
// are reached through it and are simply absent until they exist.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "brushes/TexturePalette.h"
#include "core/color/TRGBColor.h"
#include "core/geometry/DoublePoint.h"
#include "journal/Journal.h"
#include "tools/ToolStateBroker.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

// The main page's controls and popups that follow the tools. Every operation
// runs on the interface thread.
class ViewerMainPageLink {
  public:
    virtual ~ViewerMainPageLink() = default;
    virtual bool IsSelectionControlsPopupOpen() = 0;
    // No selection tool is current and nothing is selected.
    virtual bool SelectionControlsAreIdle() = 0;
    virtual void CloseSelectionControls() = 0;
    virtual void RefreshSelectionControls() = 0;
    virtual void ShowMagicEraserToolPopup(const std::shared_ptr<Journal>& journal,
                                          const Journal::PagePtr& page, const DoublePoint& at) = 0;
    virtual void ShowBucketToolPopup(const std::shared_ptr<Journal>& journal, const Journal::PagePtr& page,
                                     const DoublePoint& at) = 0;
    // type 0 is the tool's paper, 1 and 2 the page's.
    virtual void ShowPaperTextureEditorPopup(int textureType, const DoublePoint& at) = 0;
};

// An icon palette or a dial menu that shows the current or the alternate tool.
class ToolChangeListener {
  public:
    virtual ~ToolChangeListener() = default;
    virtual void ToolDidChange() = 0;
    virtual void AlternateToolDidChange() = 0;
};

// The three dial menus, each empty when not built (the dial is not supported).
struct ViewerDialMenus {
    ToolChangeListener* journalEditing = nullptr;
    ToolChangeListener* pageTurning = nullptr;
    ToolChangeListener* journalPicking = nullptr;
};

class ViewerToolHost {
  public:
    virtual ~ViewerToolHost() = default;

    // Empty before the viewer has built its tools and palettes.
    virtual ToolStateBroker* Tools() = 0;
    virtual TexturePalette* Papers() = 0;
    virtual std::shared_ptr<Journal> CurrentJournal() = 0;
    virtual Journal::PagePtr CurrentPage() = 0;

    virtual ViewOverlay* SelectionToolOptions() = 0;
    virtual ViewOverlay* EditingBar() = 0;
    virtual std::vector<ToolChangeListener*> IconPalettes() = 0;
    virtual ViewerDialMenus DialMenus() = 0;
    // Empty while the interface has no main page.
    virtual ViewerMainPageLink* MainPage() = 0;
    // The layers editor for the current page (the shell's popup).
    virtual void ShowLayersEditorPopup() = 0;

    // The app bar and the stroke preview popup: the preview follows the paper
    // and the preset.
    virtual void RefreshStrokePreviewPaper() = 0;
    virtual void ReloadStrokePreviewPreset() = 0;
    // The app bar's refresh after an input assignment changed.
    virtual void RefreshAppBar() = 0;
    // The colour palette's current colour (white without a palette).
    virtual TRGBColor PaletteColor() = 0;
    // Closes the popups and flyouts of the moment before another opens.
    virtual void DismissTransientUI() = 0;
    // Empties the current layer (page editing's clear command).
    virtual void ClearCurrentLayer() = 0;

    // The viewer's own tool-change notice (JournalViewer::CurrentToolDidChange),
    // which ends in ToolChangeHandling::CurrentToolDidChange.
    virtual void CurrentToolDidChange() = 0;
    virtual void RaiseRedrawFlag() = 0;
    // The viewer's last-activity time becomes now.
    virtual void StampLastActivity() = 0;
};

}  // namespace tamborelle
