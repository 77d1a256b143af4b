// The viewer's overlay lists.
#include "engine/ViewerOverlayLists.h"

#include <utility>

#include "view/ViewOverlay.h"

namespace tamborelle {

namespace {

using Kind = ViewerOverlayKind;
using Slot = EditingOverlay;

struct SlotOfKind {
    Kind kind;
    Slot slot;
};

// KindOfSlot indexes this table by the slot's value, so the rows must stand in the order of
// EditingOverlay, which differs from the order of the kinds. The five kinds of the journals and
// pages views have no row, and EditingSlotOf answers nullopt for them.
constexpr std::array<SlotOfKind, kEditingOverlayCount> kSlots{{
    {Kind::SpeechVisualizer, Slot::SpeechVisualizer},
    {Kind::ColorPicker, Slot::ColorPicker},
    {Kind::StrokePreview, Slot::StrokePreview},
    {Kind::Materials, Slot::Materials},
    {Kind::TransformControls, Slot::TransformControls},
    {Kind::AppBar, Slot::AppBar},
    {Kind::EditingBar, Slot::EditingBar},
    {Kind::ChromeTab, Slot::ChromeTab},
    {Kind::FrisketControls, Slot::FrisketControls},
    {Kind::FrisketShapeSelection, Slot::FrisketShapeSelection},
    {Kind::FrisketMaskSelection, Slot::FrisketMaskSelection},
    {Kind::StencilControls, Slot::StencilControls},
    {Kind::SelectionToolOptions, Slot::SelectionToolOptions},
    {Kind::UserGridControls, Slot::UserGridControls},
    {Kind::StencilSelection, Slot::StencilSelection},
    {Kind::StencilSnapBehaviorSelection, Slot::StencilSnapBehaviorSelection},
    {Kind::ToolSelection, Slot::ToolSelection},
    {Kind::CanvasFilters, Slot::CanvasFilters},
    {Kind::SymmetryControls, Slot::SymmetryControls},
}};

}  // namespace

void ViewerOverlayLists::Clear() {
    byKind_ = {};
    all_.clear();
    chrome_.clear();
}

void ViewerOverlayLists::Put(ViewerOverlayKind kind, std::shared_ptr<ViewOverlay> overlay) {
    byKind_[static_cast<std::size_t>(kind)] = std::move(overlay);
    // Both lists are rebuilt from the array, so they follow the order of the kinds whatever the
    // order of the calls, and a replaced overlay leaves them at once. A walk over All or Chrome
    // must not call Put or Clear, since both invalidate its iterators.
    all_.clear();
    chrome_.clear();
    for (std::size_t i = 0; i < byKind_.size(); ++i) {
        if (byKind_[i]) {
            all_.push_back(byKind_[i]);
            // PageSelection, at index 11, is the last chrome kind; ToolSelection, at 12, goes into
            // the full list only.
            if (i < kChromeOverlayKindCount) {
                chrome_.push_back(byKind_[i]);
            }
        }
    }
}

std::optional<EditingOverlay> EditingSlotOf(ViewerOverlayKind kind) {
    for (const SlotOfKind& entry : kSlots) {
        if (entry.kind == kind) {
            return entry.slot;
        }
    }
    return std::nullopt;
}

ViewerOverlayKind KindOfSlot(EditingOverlay slot) {
    // There is no range check: the slot must be a real one, below kEditingOverlayCount.
    return kSlots[static_cast<std::size_t>(slot)].kind;
}

ViewModeOverlays ModeOverlaysOf(const ViewerOverlayLists& lists) {
    // The values are passed by position, in an order that is not that of the kinds; a kind without
    // an overlay gives null.
    return {lists.Of(Kind::JournalCommands), lists.Of(Kind::PageTurningControls),
            lists.Of(Kind::PageSelection), lists.Of(Kind::PreviousPage), lists.Of(Kind::NextPage)};
}

}  // namespace tamborelle
