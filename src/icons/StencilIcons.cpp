#include "icons/StencilIcons.h"

#include <array>

#include "engine/JournalViewer.h"
#include "icons/EditingBarIcons.h"
#include "icons/JournalPaletteIcons.h"
#include "icons/JournalViewerPaletteLink.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {
namespace {

// The stencil icon over the journal viewer.
class JournalViewerStencilIconLink final : public StencilIconViewer {
  public:
    explicit JournalViewerStencilIconLink(JournalViewer& viewer) : viewer_(viewer), palettes_(viewer) {}
    bool IsStencilOn() const override { return viewer_.IsStencilVisible() && viewer_.IsStencilActive(); }
    std::int32_t StencilShape() const override {
        return viewer_.CurrentPage() ? viewer_.ReadStencilParams().Kind
                                     : static_cast<std::int32_t>(StencilKind::Line);
    }
    void ToggleStencil() override { viewer_.ToggleStencilVisibility(); }
    bool TransformToolCurrent() const override {
        return viewer_.Tools().GetCurrentToolType() == ToolType::Transform;
    }
    void PlayIconTapHaptic(std::uint32_t pointerId) override {
        tamborelle::PlayIconTapHaptic(palettes_, pointerId);
    }

  private:
    JournalViewer& viewer_;
    JournalViewerPaletteLink palettes_;
};

}  // namespace

const std::vector<std::string>& StencilShapeImages() {
    static const std::vector<std::string> images{
        EditingIconFile("ShapeInfiniteLine"), EditingIconFile("ShapeLine"),
        EditingIconFile("ShapeArch"),         EditingIconFile("ShapeSquare"),
        EditingIconFile("ShapeTriangle"),     EditingIconFile("ShapeCircle"),
        EditingIconFile("ShapeRectangle"),    EditingIconFile("ShapeEllipse"),
    };
    return images;
}

int StencilShapeVariety(std::int32_t kind) {
    static constexpr std::array<int, 8> kVariety{0, 1, 2, 3, 4, 5, 7, 6};
    return kind >= 0 && kind < 8 ? kVariety[static_cast<std::size_t>(kind)] : kVariety[5];
}

DockableStencilIcon::DockableStencilIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                         std::shared_ptr<StencilIconViewer> viewer)
    : DockableVarietyIcon(std::move(owner), hub, StencilShapeImages(),
                          EditingIconToolTip(hub, "StenciIcon_Cpp"), DockableElementOptions::TapOnly()),
      viewer_(std::move(viewer)) {}

void DockableStencilIcon::ResetInteractionState() {
    DockableIcon::ResetInteractionState();
    Refresh();
    ShowAfterReset();
}

void DockableStencilIcon::Refresh() {
    SelectVariety(StencilShapeVariety(viewer_->StencilShape()));
    const bool on = viewer_->IsStencilOn();
    const bool disabled = viewer_->TransformToolCurrent();
    if (on_.exchange(on) != on || disabled_.exchange(disabled) != disabled) {
        BumpChangeCounter();
        RequestRedraw();
    }
}

void DockableStencilIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    if (IsDisabled()) {
        return;
    }
    viewer_->PlayIconTapHaptic(pointerId);
    viewer_->ToggleStencil();
    Refresh();
}

EditingBarIconMaker StencilEditingBarIconMaker(JournalViewer& viewer) {
    auto link = std::make_shared<JournalViewerStencilIconLink>(viewer);
    return [link](std::weak_ptr<ViewOverlay> bar, std::shared_ptr<GPUResources> hub) {
        return std::shared_ptr<DockableUIElement>(CreateEditingIcon<DockableStencilIcon>(bar, hub, link));
    };
}

}  // namespace tamborelle
