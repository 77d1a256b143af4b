// The overlays of the page-editing frame by slot, as the interface thread sets
// them and the render thread copies them, and the overlays the other view
// modes show. What the frame asks of them (the narrow app bar, what holds the
// frame open, which want another frame, the drawing in slot order) is here too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

class GPUContext;
class ImageTool;
class ViewerDialMenu;
class ViewOverlay;

// The slots in the order they are drawn (the last on top).
enum class EditingOverlay : std::uint8_t {
    SpeechVisualizer,
    ColorPicker,
    StrokePreview,
    Materials,
    TransformControls,
    AppBar,
    EditingBar,
    ChromeTab,
    FrisketControls,
    FrisketShapeSelection,
    FrisketMaskSelection,
    StencilControls,
    SelectionToolOptions,
    UserGridControls,
    StencilSelection,
    StencilSnapBehaviorSelection,
    ToolSelection,
    CanvasFilters,
    SymmetryControls,
};
inline constexpr std::size_t kEditingOverlayCount = 19;
using EditingOverlaySet = std::array<std::shared_ptr<ViewOverlay>, kEditingOverlayCount>;

// The overlays shown by view mode; each may be empty.
struct ViewModeOverlays {
    std::shared_ptr<ViewOverlay> journalCovers;
    std::shared_ptr<ViewOverlay> pageTurningControls;
    std::shared_ptr<ViewOverlay> pageSelectionButton;
    std::shared_ptr<ViewOverlay> previousPage;
    std::shared_ptr<ViewOverlay> nextPage;
};

// The slots, each possibly empty. The mutex is a leaf: held only to store a
// slot or copy the set.
class EditingOverlaySlots {
  public:
    void Set(EditingOverlay slot, std::shared_ptr<ViewOverlay> overlay);
    EditingOverlaySet Snapshot() const;

  private:
    mutable platform::LeafMutex mutex_;
    EditingOverlaySet slots_{};
};

// The app bar is narrower than 0.3 of the window (no app bar is not narrow).
bool AppBarNarrow(const EditingOverlaySet& overlays, double windowWidth);
// What keeps page editing drawing frame after frame with nothing changing:
// a held navigation tool or dropper with the editing bar shown (the
// materials palette does not).
bool EditingFrameHeldOpen(const EditingOverlaySet& overlays, const std::shared_ptr<ImageTool>& temporaryTool);
// Asks the page-editing dial menu, then the overlays in their own order,
// whether another frame is wanted; the first yes ends the search.
bool EditingOverlaysNeedRedraw(const ViewerDialMenu* dialMenu, const EditingOverlaySet& overlays,
                               double windowWidth);
// The visible overlays in drawing order (the materials palette not beside a
// narrow app bar, the chrome tab only with an editing bar).
void RenderEditingOverlays(GPUContext& context, const EditingOverlaySet& overlays, double windowWidth);

}  // namespace tamborelle
