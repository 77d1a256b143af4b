// The journal viewer's tool handling: tool changes and the tool popups, the
// stroke filter chain and the smoothing switches, paper, brush and colour
// changes. The handlers themselves are ToolChangeHandling and
// PaperChangeHandling, over the viewer as a ViewerToolHost: the dial menus
// hear of tool and brush changes, the open stroke preview of the paper, and a
// new contact or a dismissal closes the docked stroke preview. The icon palettes take their notices as
// overlays instead.
#include <algorithm>
#include <functional>
#include <optional>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "brushes/TexturePalette.h"
#include "core/geometry/PointGeometry.h"
#include "engine/JournalViewer.h"
#include "engine/JournalViewerLinks.h"
#include "engine/JournalViewerPost.h"
#include "engine/JournalViewerStrokeLinks.h"
#include "engine/PaperChangeHandling.h"
#include "engine/StrokeFilterChainAssembly.h"
#include "engine/StrokePreviewLinks.h"
#include "engine/ToolChangeHandling.h"
#include "engine/ViewerTransform.h"
#include "gpu/GPUResources.h"
#include "input/PointerDeviceManager.h"
#include "io/ColorSwatchPalette.h"
#include "journal/Journal.h"
#include "overlays/strokepreview/StrokePreviewPopup.h"
#include "overlays/transform/TransformModel.h"
#include "platform/storage/StorageFolders.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"

namespace tamborelle {

// The main page's tool popups and selection controls, through the shell link
// (a member of the viewer's tool host, so not file-local).
class ShellMainPageLink final : public ViewerMainPageLink {
  public:
    explicit ShellMainPageLink(ViewerShellLink& shell) : shell_(shell) {}
    bool IsSelectionControlsPopupOpen() override { return shell_.IsSelectionControlsPopupOpen(); }
    bool SelectionControlsAreIdle() override { return shell_.SelectionControlsAreIdle(); }
    void CloseSelectionControls() override { shell_.CloseSelectionControlsPopup(); }
    void RefreshSelectionControls() override { shell_.RefreshSelectionControlsPopup(); }
    void ShowMagicEraserToolPopup(const std::shared_ptr<Journal>&, const Journal::PagePtr&,
                                  const DoublePoint& at) override {
        shell_.ShowMagicEraserToolPopup(static_cast<float>(at.x), static_cast<float>(at.y));
    }
    void ShowBucketToolPopup(const std::shared_ptr<Journal>&, const Journal::PagePtr&,
                             const DoublePoint& at) override {
        shell_.ShowBucketToolPopup(static_cast<float>(at.x), static_cast<float>(at.y));
    }
    void ShowPaperTextureEditorPopup(int, const DoublePoint&) override {}

  private:
    ViewerShellLink& shell_;
};

class JournalViewer::ToolHost final : public ViewerToolHost {
  public:
    explicit ToolHost(JournalViewer& viewer) : viewer_(viewer), mainPage_(*viewer.shell_) {}

    ToolStateBroker* Tools() override { return viewer_.tools_.get(); }
    TexturePalette* Papers() override { return viewer_.texturePalette_.get(); }
    std::shared_ptr<Journal> CurrentJournal() override { return viewer_.session_.CurrentJournal(); }
    Journal::PagePtr CurrentPage() override { return viewer_.session_.CurrentPage(); }
    ViewOverlay* SelectionToolOptions() override {
        return viewer_.OverlayOf(ViewerOverlayKind::SelectionToolOptions).get();
    }
    ViewOverlay* EditingBar() override { return viewer_.OverlayOf(ViewerOverlayKind::EditingBar).get(); }
    std::vector<ToolChangeListener*> IconPalettes() override { return {}; }
    ViewerDialMenus DialMenus() override { return {editing_.Bound(), turning_.Bound(), picking_.Bound()}; }
    ViewerMainPageLink* MainPage() override { return &mainPage_; }
    void ShowLayersEditorPopup() override { viewer_.shell_->ShowLayersEditorPopup(); }
    void RefreshStrokePreviewPaper() override {
        if (StrokePreviewPopup* popup = StrokePreviewOf(viewer_)) {
            popup->RefreshPaper();
        }
    }
    void ReloadStrokePreviewPreset() override {
        if (StrokePreviewPopup* popup = StrokePreviewOf(viewer_)) {
            popup->ReloadCurrentPreset();
        }
    }
    void RefreshAppBar() override {
        if (const std::shared_ptr<ViewOverlay>& bar = viewer_.OverlayOf(ViewerOverlayKind::AppBar)) {
            bar->Layout();
        }
    }
    TRGBColor PaletteColor() override { return viewer_.CurrentColor().value_or(TRGBColor(1.0f, 1.0f, 1.0f)); }
    void DismissTransientUI() override { viewer_.DismissTransientUI(); }
    void ClearCurrentLayer() override { viewer_.ClearCurrentLayer(); }
    void CurrentToolDidChange() override { viewer_.CurrentToolDidChange(); }
    void RaiseRedrawFlag() override { viewer_.RequestRedraw(); }
    void StampLastActivity() override { viewer_.StampActivity(); }

  private:
    // One of the viewer's dial menus as a tool-change listener: a tool change
    // and a brush change reach the menu's rings alike; the alternate tool is
    // shown by no ring.
    class DialMenuListener final : public ToolChangeListener {
      public:
        explicit DialMenuListener(std::shared_ptr<ViewerDialMenu> menu) : menu_(std::move(menu)) {}
        ToolChangeListener* Bound() { return menu_ ? this : nullptr; }
        void ToolDidChange() override { menu_->OnToolChanged(); }
        void AlternateToolDidChange() override {}

      private:
        std::shared_ptr<ViewerDialMenu> menu_;
    };

    JournalViewer& viewer_;
    ShellMainPageLink mainPage_;
    DialMenuListener editing_{viewer_.frames_.DialMenus()[0]};
    DialMenuListener picking_{viewer_.frames_.DialMenus()[1]};
    DialMenuListener turning_{viewer_.frames_.DialMenus()[2]};
};

// ---- Tool change handling and tool popups ----

void JournalViewer::CurrentToolDidChange() {
    if (!OnInterfaceThread()) {
        // Another thread's notice is replayed on the interface thread, and only
        // while the page is edited (nothing follows the tool elsewhere).
        if (CurrentViewMode() != ViewMode::PageEditing) {
            return;
        }
        PostToInterface([](JournalViewer& viewer) {
            if (viewer.CurrentViewMode() == ViewMode::PageEditing) {
                viewer.CurrentToolDidChange();
            }
        });
        return;
    }
    ToolHost host(*this);
    // The first dial menu present (the editing menu) is told there.
    ToolChangeHandling::CurrentToolDidChange(host);
    NotifyOverlays(&ViewOverlay::CurrentToolDidChange, true);
}

bool JournalViewer::IsSelectionToolCurrent() const {
    return tools_ && ToolChangeHandling::IsSelectionToolCurrent(*tools_);
}

std::shared_ptr<ImageTool> JournalViewer::GetActiveSelectionTool() const {
    return tools_ ? ToolChangeHandling::GetActiveSelectionTool(*tools_) : nullptr;
}

bool JournalViewer::IsPaintToolInEffect() const {
    return tools_ && ToolChangeHandling::IsPaintToolInEffect(*tools_);
}

void JournalViewer::EndTemporaryTool() {
    ToolHost host(*this);
    ToolChangeHandling::EndTemporaryTool(host);
    // The tool icons stop showing it, those of the bar's sub-palettes too.
    NotifyOverlays(&ViewOverlay::RefreshToolIcons, false);
}

void JournalViewer::RefreshToolIcons() {
    ToolHost host(*this);
    ToolChangeHandling::RefreshToolIcons(host);
    NotifyOverlays(&ViewOverlay::RefreshToolIcons, false);
}

void JournalViewer::ApplyToolPaperToPalette(const std::shared_ptr<PaperTexture>& paper) {
    ToolHost host(*this);
    ToolChangeHandling::ApplyToolPaperToPalette(host, paper);
}

void JournalViewer::DismissTransientUI() {
    // The main page's transient popups, and the docked stroke preview (one
    // the user placed stays where it was put). The app bar opens no tool
    // popup of its own.
    shell_->HideXAMLUI();
    if (StrokePreviewPopup* preview = StrokePreviewOf(*this); preview && !preview->UserPlaced()) {
        preview->SetVisible(false);
    }
}

void JournalViewer::ShowStrokePreviewPopup(int mode) {
    const DoubleRect bounds = hub_->Display().WindowBounds();
    // The app bar keeps the popup anchor; without one the popup anchors at the origin.
    ToolHost host(*this);
    ToolChangeHandling::ShowStrokePreviewPopup(host, mode, {bounds.Width(), bounds.Height()}, {0.0, 0.0},
                                               hub_->Display().LogicalDpi());
}

void JournalViewer::ShowLayersEditor() {
    ToolHost host(*this);
    ToolChangeHandling::ShowLayersEditor(host);
}

void JournalViewer::ShowLayerInfoPopup(float x, float y) {
    const auto& journal = session_.CurrentJournal();
    const auto& page = session_.CurrentPage();
    if (journal && page && journal->IsCurrentLayerEditable(page)) {
        shell_->ShowInfoLayerPopup(x, y);
    }
    StampActivity();
}

void JournalViewer::ShowMagicEraserOptions(float x, float y) {
    ToolHost host(*this);
    ToolChangeHandling::ShowMagicEraserOptions(host, {x, y});
}

void JournalViewer::ShowBucketOptions(float x, float y) {
    ToolHost host(*this);
    // Without a main page of the tool host's the shell's popup shows them.
    if (!ToolChangeHandling::ShowBucketOptions(host, {x, y})) {
        shell_->ShowBucketOptionsPopup(x, y);
    }
}

void JournalViewer::HandleInputAssignmentCommand(int command) {
    ToolHost host(*this);
    ToolChangeHandling::HandleInputAssignmentCommand(host, command);
}

// The main page's menu flyouts come with the main page.
void JournalViewer::ShowHamburgerMenu(const DoublePoint& point) {
    shell_->ShowMainMenuAt(point.x, point.y);
    StampActivity();
}

void JournalViewer::CloseSubPalettes() {
    NotifyOverlays(&ViewOverlay::CloseAttachedOverlays, false);
    RequestRedraw();
}

void JournalViewer::ShowBrushSpeedDialMenu(const DoublePoint& point) {
    shell_->ShowBrushParameterMenuAt(point.x, point.y);
    StampActivity();
}

// There is no system share interface: the share goes straight to the shell.
void JournalViewer::ShowShareUI() {
    SharePageImageFireForget();
    StampActivity();
}

// The open transform's live turn, normalised; nothing without one.
void JournalViewer::SetTransformRotationAngle(double degrees) {
    if (const std::shared_ptr<TransformModel> model = OpenTransformModel(*this)) {
        model->SetRotation(degrees);
    }
}

// ---- Stroke filter chain ----

std::shared_ptr<PointerEventFilterProcessor> JournalViewer::BuildStrokeFilterChain(
    const std::shared_ptr<CanvasView>& view, std::uint32_t pointerId, float reportRate) {
    StrokeSmoothingPreferences preferences;
    preferences.settings = prefs_.smoothing;
    preferences.ApplyStrokeSmoothing = prefs_.applyStrokeSmoothing;
    preferences.LeashInUse = prefs_.leashInUse;
    preferences.LeashLengthInMM = prefs_.leashLengthInMM;
    StrokeFilterChainRequest request;
    request.viewer = links_->strokes->Smoothing();
    if (view) {
        request.canvasView = std::make_shared<CanvasStrokeView>(view);
    }
    request.pointerId = pointerId;
    request.rasterDpi = hub_->Display().LogicalDpi();
    request.reportRate = reportRate;
    return AssembleStrokeFilterChain(*pointerDevices_, preferences, request);
}

void JournalViewer::EnableStrokeSmoothing() {
    prefs_.applyStrokeSmoothing = true;
}

void JournalViewer::EnableLeash() {
    prefs_.leashInUse = true;
}

// The settings popups belong to the main page.
void JournalViewer::ShowSmoothingSettingsPopup(float x, float y) {
    shell_->ShowSmoothingSettingsPopup(x, y);
    StampActivity();
}

void JournalViewer::ShowLeashSettingsPopup(float x, float y) {
    shell_->ShowLeashSettingsPopup(x, y);
    StampActivity();
}

// ---- Paper, brush and colour change handling ----

std::shared_ptr<PaperTexture> JournalViewer::GetCurrentPaperTexture() {
    return PaperChangeHandling::GetCurrentPaperTexture(texturePalette_.get());
}

void JournalViewer::HandlePaperParamsChanged() {
    ToolHost host(*this);
    PaperChangeHandling::HandlePaperParamsChanged(host);
}

void JournalViewer::HandleDefaultPaperParamsChanged() {
    ToolHost host(*this);
    PaperChangeHandling::HandleDefaultPaperParamsChanged(host);
}

void JournalViewer::RefreshBrushOverlays() {
    ToolHost host(*this);
    PaperChangeHandling::RefreshBrushOverlays(host);
}

// The paper editors are the shell's popup (the main page's paper texture editor).
void JournalViewer::ShowPaperEditorForTool(float x, float y) {
    const auto tool = tools_ ? tools_->GetCurrentTool() : nullptr;
    if (tool && tool->IsPaintTool() && tool->UsesPaperTexture() && shell_) {
        shell_->ShowPaperTextureEditorPopup(0, x, y);
    }
}

void JournalViewer::ShowPaperEditor(int textureType, float x, float y) {
    shell_->ShowPaperTextureEditorPopup(textureType, x, y);
}

void JournalViewer::SelectPaperSlot(std::size_t slot) {
    texturePalette_->RebuildTextures();
    if (slot >= texturePalette_->Textures().size()) {
        return;
    }
    texturePalette_->Select(slot);
    HandlePaperParamsChanged();
}

void JournalViewer::CountColorWellChange() {
    ToolHost host(*this);
    PaperChangeHandling::CountColorWellChange(host);
}

// The settings' reset: the list becomes the package's defaults (a failure
// changes nothing and is not reported).
void JournalViewer::ResetColorSwatchesFireForget() {
    ColorSwatchPalette::ResetSwatchesFireForget(platform::PackageFolder());
}

void JournalViewer::AdjustSpeedDialParameter(SpeedDialParameter parameter, float delta) {
    const SpeedDialParameterInfo& info = SpeedDialInfo(parameter);
    if (CurrentViewMode() != ViewMode::PageEditing || shell_->PopupHostOpen()) {
        return;
    }
    if (info.needsAppBarAndJournal && (!OverlayOf(ViewerOverlayKind::AppBar) || !session_.CurrentJournal())) {
        return;
    }
    const std::shared_ptr<ImageTool> tool = tools_->GetCurrentPaintTool();
    if (!tool) {
        return;
    }
    const std::size_t index = tool->GetCurrentPresetIndex();
    const std::shared_ptr<PaintSpec> preset = tool->GetPreset(index);
    // Presets carry no lock flag yet: every preset may be adjusted.
    if (!preset || !StepSpeedDialParameter(*preset, parameter, delta)) {
        return;
    }
    tool->ReloadEditedPreset(index);
    StampActivity();
    if (info.refreshesCursor) {
        RefreshBrushCursor();
    }
    // The step changes the brush outline and the ring, which ask for the
    // part of the frame they change; the tool's notices ask for their own.
    hub_->RequestPartialRedraw();
}

}  // namespace tamborelle
