// The journal viewer's overlays by kind, in the order the viewer makes them,
// and the two lists over them: every overlay (the drawing, device, DPI and
// layout walks) and the chrome among them (page, tool and undo notices). The
// overlays come from makers the program registers at start-up; a kind
// without a maker, or whose maker makes nothing, leaves its place out and
// every walk goes past it. Interface thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/EditingOverlaySlots.h"
#include "overlays/OverlayViewerLink.h"

namespace tamborelle {

class GPUResources;
class JournalViewer;
class ViewOverlay;

// In the order made and listed; the first kChromeOverlayKindCount are the chrome.
enum class ViewerOverlayKind : std::uint8_t {
    SpeechVisualizer,
    ColorPicker,
    AppBar,
    StrokePreview,
    EditingBar,
    Materials,
    JournalCommands,
    PreviousPage,
    NextPage,
    PageTurningControls,
    ChromeTab,
    PageSelection,
    ToolSelection,
    CanvasFilters,
    TransformControls,
    SelectionToolOptions,
    StencilControls,
    StencilSelection,
    StencilSnapBehaviorSelection,
    FrisketControls,
    FrisketShapeSelection,
    FrisketMaskSelection,
    SymmetryControls,
    UserGridControls,
};
inline constexpr std::size_t kViewerOverlayKindCount = 24;
inline constexpr std::size_t kChromeOverlayKindCount = 12;

// What a maker makes its overlay with.
struct ViewerOverlayMakerContext {
    std::shared_ptr<OverlayViewerLink> viewer;
    std::shared_ptr<GPUResources> hub;
    // The viewer itself, for the palettes of the folders above the engine; it
    // outlives the overlays it makes.
    JournalViewer* journalViewer = nullptr;
};
using ViewerOverlayMaker = std::function<std::shared_ptr<ViewOverlay>(const ViewerOverlayMakerContext&)>;

// One maker per kind, registered by the program's start-up.
class ViewerOverlayMakers {
  public:
    void Register(ViewerOverlayKind kind, ViewerOverlayMaker maker) {
        makers_[static_cast<std::size_t>(kind)] = std::move(maker);
    }
    const ViewerOverlayMaker& For(ViewerOverlayKind kind) const {
        return makers_[static_cast<std::size_t>(kind)];
    }

  private:
    std::array<ViewerOverlayMaker, kViewerOverlayKindCount> makers_{};
};

class ViewerOverlayLists {
  public:
    void Clear();
    // Puts the overlay in its kind's place (null empties it) and renews both lists.
    void Put(ViewerOverlayKind kind, std::shared_ptr<ViewOverlay> overlay);
    const std::shared_ptr<ViewOverlay>& Of(ViewerOverlayKind kind) const {
        return byKind_[static_cast<std::size_t>(kind)];
    }
    const std::vector<std::shared_ptr<ViewOverlay>>& All() const { return all_; }
    const std::vector<std::shared_ptr<ViewOverlay>>& Chrome() const { return chrome_; }

  private:
    std::array<std::shared_ptr<ViewOverlay>, kViewerOverlayKindCount> byKind_{};
    std::vector<std::shared_ptr<ViewOverlay>> all_;
    std::vector<std::shared_ptr<ViewOverlay>> chrome_;
};

// The page-editing frame's slot of a kind; none for the other view modes' overlays.
std::optional<EditingOverlay> EditingSlotOf(ViewerOverlayKind kind);
ViewerOverlayKind KindOfSlot(EditingOverlay slot);
// The overlays of the journals and pages views, as the view-mode controller keeps them.
ViewModeOverlays ModeOverlaysOf(const ViewerOverlayLists& lists);

}  // namespace tamborelle
