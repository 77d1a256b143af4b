// The viewer's press and point searches over its overlays.
#include "engine/ViewerOverlaySearch.h"

#include <array>
#include <cstdint>

#include "engine/ViewerDialMenu.h"
#include "engine/ViewerOverlayLists.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

namespace {

using Kind = ViewerOverlayKind;
using OverlayRef = std::shared_ptr<ViewOverlay>;

// When a step of a search asks its overlay.
enum class Gate : std::uint8_t {
    Always,
    UnlessBusy,
    // With the editing bar shown (not slid out) and no tool busy.
    ChromeTab,
    // Beside an app bar that is not compact.
    Materials,
    MaterialsUnlessBusy,
    // While it is not being dragged.
    NotDragged,
};

// A kind may stand in a table twice under different gates. In the press table StrokePreview comes
// second while it is not dragged and again near the end without a condition, so during its drag
// the overlays between get the press first.
struct Step {
    Kind kind;
    Gate gate;
};

// Page editing, after the dial's ring and before the canvas views' overlays.
constexpr std::array<Step, 19> kPageEditingPress{{
    {Kind::ChromeTab, Gate::ChromeTab},
    {Kind::StrokePreview, Gate::NotDragged},
    {Kind::AppBar, Gate::UnlessBusy},
    {Kind::EditingBar, Gate::UnlessBusy},
    {Kind::Materials, Gate::Materials},
    {Kind::FrisketControls, Gate::Always},
    {Kind::FrisketShapeSelection, Gate::Always},
    {Kind::FrisketMaskSelection, Gate::Always},
    {Kind::StencilControls, Gate::Always},
    {Kind::SelectionToolOptions, Gate::Always},
    {Kind::UserGridControls, Gate::Always},
    {Kind::StencilSelection, Gate::Always},
    {Kind::StencilSnapBehaviorSelection, Gate::Always},
    {Kind::SymmetryControls, Gate::Always},
    {Kind::TransformControls, Gate::Always},
    {Kind::ToolSelection, Gate::Always},
    {Kind::CanvasFilters, Gate::Always},
    {Kind::StrokePreview, Gate::Always},
    {Kind::ColorPicker, Gate::Always},
}};
// Unlike the press table, this one lists StrokePreview once and closes most steps while a tool is
// busy. TransformControls, StrokePreview and ColorPicker can still be found then.
constexpr std::array<Step, 18> kPageEditingPoint{{
    {Kind::ChromeTab, Gate::ChromeTab},
    {Kind::AppBar, Gate::UnlessBusy},
    {Kind::EditingBar, Gate::UnlessBusy},
    {Kind::Materials, Gate::MaterialsUnlessBusy},
    {Kind::FrisketControls, Gate::UnlessBusy},
    {Kind::FrisketShapeSelection, Gate::UnlessBusy},
    {Kind::FrisketMaskSelection, Gate::UnlessBusy},
    {Kind::StencilControls, Gate::UnlessBusy},
    {Kind::SelectionToolOptions, Gate::UnlessBusy},
    {Kind::UserGridControls, Gate::UnlessBusy},
    {Kind::StencilSelection, Gate::UnlessBusy},
    {Kind::StencilSnapBehaviorSelection, Gate::UnlessBusy},
    {Kind::SymmetryControls, Gate::UnlessBusy},
    {Kind::TransformControls, Gate::Always},
    {Kind::ToolSelection, Gate::UnlessBusy},
    {Kind::CanvasFilters, Gate::UnlessBusy},
    {Kind::StrokePreview, Gate::Always},
    {Kind::ColorPicker, Gate::Always},
}};
// The pages view, after the ring: presses go to the previous page before the
// next, points the other way and not while busy.
constexpr std::array<Step, 4> kPagesPress{{
    {Kind::PageTurningControls, Gate::Always},
    {Kind::PreviousPage, Gate::Always},
    {Kind::NextPage, Gate::Always},
    {Kind::PageSelection, Gate::Always},
}};
constexpr std::array<Step, 4> kPagesPoint{{
    {Kind::PageTurningControls, Gate::UnlessBusy},
    {Kind::NextPage, Gate::UnlessBusy},
    {Kind::PreviousPage, Gate::UnlessBusy},
    {Kind::PageSelection, Gate::UnlessBusy},
}};
// Presses and points share this table, and a busy tool does not close it.
constexpr std::array<Step, 1> kJournals{{{Kind::JournalCommands, Gate::Always}}};

// One search over one sample: Run picks the table for the view mode, First walks it, and Passes
// and Hit decide each step. The press flag chooses the tables, the hit tests and the ring and
// canvas lookups together. Scene and sample are held by reference, so both must outlive the
// search.
class Search {
  public:
    Search(const OverlaySearchScene& scene, const PointerSample& sample, bool press)
        : scene_(scene), sample_(sample), press_(press) {}

    const OverlayRef& Of(Kind kind) const { return scene_.overlays->Of(kind); }
    // The overlay of the kind when it exists and its hit test takes the sample.
    OverlayRef Hit(Kind kind) const {
        // A kind that was never made is passed over like a miss, so the tables may name kinds that
        // have no overlay.
        const OverlayRef& overlay = Of(kind);
        if (!overlay) {
            return nullptr;
        }
        const bool hit = press_ ? overlay->HitTestPress(sample_) : overlay->HitTestHover(sample_);
        return hit ? overlay : nullptr;
    }
    OverlayRef Ring() const {
        if (!scene_.dialMenu) {
            return nullptr;
        }
        // The press lookup gets the whole sample, the point lookup only its position.
        return press_ ? scene_.dialMenu->RingOverlayForPress(sample_)
                      : scene_.dialMenu->RingOverlayAtPoint(sample_.Data.Position);
    }
    bool Passes(const Step& step) const {
        switch (step.gate) {
            case Gate::Always:
                return true;
            case Gate::UnlessBusy:
                return !scene_.busy;
            case Gate::ChromeTab: {
                const OverlayRef& bar = Of(Kind::EditingBar);
                // Without an editing bar the tab is not asked at all.
                return !scene_.busy && bar && bar->Visible();
            }
            case Gate::MaterialsUnlessBusy:
                if (scene_.busy) {
                    return false;
                }
                // Once the tool is known to be idle, the app bar's width decides, as for the plain
                // Materials gate.
                [[fallthrough]];
            case Gate::Materials: {
                const OverlayRef& appBar = Of(Kind::AppBar);
                // In a window 1000 DIPs wide the limit is 300: an app bar 250 wide closes the
                // gate, one 350 wide leaves it open. Without an app bar the gate is open too.
                return !(appBar && appBar->GetFrameDips().Width() < 0.3 * scene_.viewWidth);
            }
            case Gate::NotDragged: {
                // The gate looks at the step's own overlay, not at a fixed kind, so it can be used
                // for other kinds as well.
                const OverlayRef& overlay = Of(step.kind);
                return overlay && !overlay->IsInteracting();
            }
        }
        return false;
    }
    // The first overlay, in the steps' order, whose gate passes and whose hit test takes the sample.
    template <std::size_t N>
    OverlayRef First(const std::array<Step, N>& steps) const {
        for (const Step& step : steps) {
            // The gate comes before the hit test, so an overlay behind a closed gate is not asked.
            // A closed gate or a miss only moves the search to the next step.
            if (Passes(step)) {
                if (OverlayRef hit = Hit(step.kind)) {
                    return hit;
                }
            }
        }
        return nullptr;
    }
    OverlayRef Canvas() const {
        if (press_) {
            // Either canvas callback may be left unset; calling an empty std::function would
            // throw, so that case counts as no overlay.
            return scene_.canvasOverlayForPress ? scene_.canvasOverlayForPress(sample_) : nullptr;
        }
        return scene_.canvasOverlayAtPoint ? scene_.canvasOverlayAtPoint(sample_.Data.Position) : nullptr;
    }

    OverlayRef PageEditing() const {
        OverlayRef found = press_ ? First(kPageEditingPress) : First(kPageEditingPoint);
        if (found) {
            return found;
        }
        // Only presses are held back here: with the space key down, a press that missed the chrome
        // finds nothing, while a point at the same place still reaches the canvas overlays.
        return press_ && scene_.temporaryToolOrSpace ? nullptr : Canvas();
    }

    OverlayRef Run() const {
        if (!scene_.overlays) {
            return nullptr;
        }
        // This test must come before the ring's, or a dial menu could answer in a mode that has no
        // search.
        const bool searched = scene_.mode == ViewMode::PageEditing || scene_.mode == ViewMode::Journals ||
                              scene_.mode == ViewMode::Pages;
        if (!searched) {
            return nullptr;
        }
        // The ring wins over every table and has no gate, so it is found even while a tool is
        // busy.
        if (OverlayRef ring = Ring()) {
            return ring;
        }
        switch (scene_.mode) {
            case ViewMode::PageEditing:
                return PageEditing();
            case ViewMode::Journals:
                return First(kJournals);
            // The test above lets three modes through, so this branch is the pages view alone. A
            // mode added there needs its own case here, or it would walk the pages tables.
            default:
                return press_ ? First(kPagesPress) : First(kPagesPoint);
        }
    }

  private:
    const OverlaySearchScene& scene_;
    const PointerSample& sample_;
    bool press_;
};

}  // namespace

std::shared_ptr<ViewOverlay> FindOverlayForPress(const OverlaySearchScene& scene,
                                                 const PointerSample& sample) {
    // The search lives only for this call, which keeps its references to the caller's scene and
    // sample valid.
    return Search(scene, sample, true).Run();
}

std::shared_ptr<ViewOverlay> FindOverlayAtPoint(const OverlaySearchScene& scene,
                                                const PointerSample& sample) {
    return Search(scene, sample, false).Run();
}

}  // namespace tamborelle
