// The viewer's press and point searches over its overlays.
#include "engine/ViewerOverlaySearch.h"

#include <array>

#include "engine/RadialDialMenu.h"
#include "engine/ViewerOverlayLists.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

namespace {

using Kind = ViewerOverlayKind;
using OverlayRef = std::shared_ptr<ViewOverlay>;

// The mode palettes asked after the chrome, in the order of each search.
constexpr std::array<Kind, 12> kPressPalettes{
    Kind::FrisketControls,      Kind::FrisketShapeSelection,
    Kind::FrisketMaskSelection, Kind::StencilControls,
    Kind::SelectionToolOptions, Kind::UserGridControls,
    Kind::StencilSelection,     Kind::StencilSnapBehaviorSelection,
    Kind::SymmetryControls,     Kind::TransformControls,
    Kind::ToolSelection,        Kind::CanvasFilters,
};
constexpr std::array<Kind, 9> kHoverPalettes{
    Kind::FrisketControls,  Kind::FrisketShapeSelection,        Kind::FrisketMaskSelection,
    Kind::StencilControls,  Kind::SelectionToolOptions,         Kind::UserGridControls,
    Kind::StencilSelection, Kind::StencilSnapBehaviorSelection, Kind::SymmetryControls,
};

class Search {
  public:
    Search(const OverlaySearchScene& scene, const PointerSample& sample, bool press)
        : scene_(scene), sample_(sample), press_(press) {}

    const OverlayRef& Of(Kind kind) const { return scene_.overlays->Of(kind); }
    // The overlay of the kind when it exists and its hit test takes the sample.
    OverlayRef Hit(Kind kind) const {
        const OverlayRef& overlay = Of(kind);
        if (!overlay) {
            return nullptr;
        }
        const bool hit = press_ ? overlay->HitTestPress(sample_) : overlay->HitTestHover(sample_);
        return hit ? overlay : nullptr;
    }
    OverlayRef HitUnlessBusy(Kind kind) const { return scene_.busy ? nullptr : Hit(kind); }
    OverlayRef Ring() const {
        if (!scene_.dialMenu) {
            return nullptr;
        }
        return press_ ? scene_.dialMenu->RingOverlayForPress(sample_)
                      : scene_.dialMenu->RingOverlayAtPoint(sample_.Data.Position);
    }
    // The chrome tab goes with the editing bar, and not while it is slid out.
    OverlayRef ChromeTab() const {
        const OverlayRef& bar = Of(Kind::EditingBar);
        return bar && bar->Visible() ? HitUnlessBusy(Kind::ChromeTab) : nullptr;
    }
    OverlayRef Materials() const {
        const OverlayRef& appBar = Of(Kind::AppBar);
        const bool compact = appBar && appBar->GetFrameDips().Width() < 0.3 * scene_.viewWidth;
        return compact ? nullptr : Hit(Kind::Materials);
    }
    OverlayRef Canvas() const {
        if (press_) {
            return scene_.canvasOverlayForPress ? scene_.canvasOverlayForPress(sample_) : nullptr;
        }
        return scene_.canvasOverlayAtPoint ? scene_.canvasOverlayAtPoint(sample_.Data.Position) : nullptr;
    }

    OverlayRef PageEditingPress() const {
        for (const auto& step : {Ring(), ChromeTab()}) {
            if (step) {
                return step;
            }
        }
        const OverlayRef& preview = Of(Kind::StrokePreview);
        if (preview && !preview->IsInteracting() && preview->HitTestPress(sample_)) {
            return preview;
        }
        for (const auto& step : {HitUnlessBusy(Kind::AppBar), HitUnlessBusy(Kind::EditingBar), Materials()}) {
            if (step) {
                return step;
            }
        }
        for (const Kind kind : kPressPalettes) {
            if (OverlayRef hit = Hit(kind)) {
                return hit;
            }
        }
        for (const Kind kind : {Kind::StrokePreview, Kind::ColorPicker}) {
            if (OverlayRef hit = Hit(kind)) {
                return hit;
            }
        }
        return scene_.temporaryToolOrSpace ? nullptr : Canvas();
    }

    OverlayRef PageEditingHover() const {
        for (const auto& step : {Ring(), ChromeTab(), HitUnlessBusy(Kind::AppBar),
                                 HitUnlessBusy(Kind::EditingBar), scene_.busy ? nullptr : Materials()}) {
            if (step) {
                return step;
            }
        }
        for (const Kind kind : kHoverPalettes) {
            if (OverlayRef hit = HitUnlessBusy(kind)) {
                return hit;
            }
        }
        for (const auto& step :
             {Hit(Kind::TransformControls), HitUnlessBusy(Kind::ToolSelection),
              HitUnlessBusy(Kind::CanvasFilters), Hit(Kind::StrokePreview), Hit(Kind::ColorPicker)}) {
            if (step) {
                return step;
            }
        }
        return Canvas();
    }

    OverlayRef PagesView() const {
        if (OverlayRef ring = Ring()) {
            return ring;
        }
        // Presses go to the previous page before the next; hovers the other way, and not while busy.
        const std::array<Kind, 4> order =
            press_ ? std::array<Kind, 4>{Kind::PageTurningControls, Kind::PreviousPage, Kind::NextPage,
                                         Kind::PageSelection}
                   : std::array<Kind, 4>{Kind::PageTurningControls, Kind::NextPage, Kind::PreviousPage,
                                         Kind::PageSelection};
        for (const Kind kind : order) {
            if (OverlayRef hit = press_ ? Hit(kind) : HitUnlessBusy(kind)) {
                return hit;
            }
        }
        return nullptr;
    }

    OverlayRef Run() const {
        if (!scene_.overlays) {
            return nullptr;
        }
        switch (scene_.mode) {
            case ViewMode::PageEditing:
                return press_ ? PageEditingPress() : PageEditingHover();
            case ViewMode::Journals: {
                OverlayRef ring = Ring();
                return ring ? ring : Hit(Kind::JournalCommands);
            }
            case ViewMode::Pages:
                return PagesView();
            default:
                return nullptr;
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
    return Search(scene, sample, true).Run();
}

std::shared_ptr<ViewOverlay> FindOverlayAtPoint(const OverlaySearchScene& scene,
                                                const PointerSample& sample) {
    return Search(scene, sample, false).Run();
}

}  // namespace tamborelle
