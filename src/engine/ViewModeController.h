// The journal viewer's view mode and what each mode shows: the mode itself
// (read from any thread), the overlays of the journals and pages views (set on
// the interface thread, drawn by the render thread: kept under a leaf mutex
// and handed out as copies), and whether the main canvas view edits a page.
// The viewer owns it; the viewer does what a change asks beyond the overlays
// (the editing overlays closed, the dial menus installed again).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/EditingOverlaySlots.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

class ViewOverlay;

// The view modes: the journals, the zoom between covers and pages, the pages,
// and page editing.
enum class ViewMode : std::uint32_t { Journals = 0, Transition = 1, Pages = 2, PageEditing = 4 };

class ViewModeController {
  public:
    ViewMode Current() const { return static_cast<ViewMode>(mode_.load()); }
    void Set(ViewMode mode) { mode_.store(static_cast<std::uint32_t>(mode)); }

    void SetOverlays(ViewModeOverlays overlays);
    ViewModeOverlays Overlays() const;
    // The mode overlays a frame of the journals view (journals true) or of the
    // pages view draws, in drawing order.
    std::vector<std::shared_ptr<ViewOverlay>> DrawnOverlays(bool journals) const;

    // The mode became the current one after previous: the mode overlays are
    // shown and hidden for it. True when the mode changed (counted as one
    // installation of the dial menus). mainView: the viewer has a main canvas view.
    bool Apply(ViewMode previous, bool mainView);
    // Page editing was left: the main view no longer edits.
    void EndEditing() { mainViewEditing_ = false; }
    bool MainViewEditing() const { return mainViewEditing_; }
    std::uint64_t RadialMenuInstalls() const { return radialMenuInstalls_; }

  private:
    std::atomic<std::uint32_t> mode_{static_cast<std::uint32_t>(ViewMode::Journals)};
    // Held only to store or copy the overlay set.
    mutable platform::LeafMutex overlaysMutex_;
    ViewModeOverlays overlays_;
    bool mainViewEditing_ = false;
    std::uint64_t radialMenuInstalls_ = 0;
};

}  // namespace tamborelle
