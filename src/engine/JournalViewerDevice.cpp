// The journal viewer's device resources, sequenced with its tools, canvas
// views and navigator: their release before the device goes and their set-up
// after every device creation (what the viewer itself keeps on the device is
// ViewerDeviceResources'), the reactions to window size changes and the small
// services that go with them (the current tool's preset, the temporary tool of
// an icon, the hand preference).
//
// Before the device goes, every loaded page's images are read back to the CPU;
// those that could not be kept are reported through the shell.
#include <mutex>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "brushes/PaperTexture.h"
#include "engine/JournalViewer.h"
#include "engine/JournalViewerPost.h"
#include "gpu/GPUResources.h"
#include "journal/TamborelleDocument.h"
#include "tools/ImageTool.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"

namespace tamborelle {

void JournalViewer::RegisterDeviceListener() {
    devices_.Listen(
        [weak = weak_from_this()] {
            if (const auto viewer = weak.lock()) {
                viewer->ReleaseDeviceResources();
            }
        },
        [weak = weak_from_this()] {
            if (const auto viewer = weak.lock()) {
                viewer->HandleDeviceCreated(true);
            }
        });
}

// ---- Creation ----

void JournalViewer::CreateDeviceResources() {
    if (!GPUCapable()) {
        return;
    }
    // The dial menus are never built on this platform (no rotary dial).
    devices_.LoadPaletteImages();
    for (const auto& view : {mainView_, magnifierView_}) {
        if (view) {
            view->LoadOverlayImages();
        }
    }
}

void JournalViewer::HandleDeviceCreated(bool recreate) {
    if (!recreate && initializing_ && hub_->Readiness().Is(GPUReadyFlag::DeviceReady)) {
        Initialize();
        CreateDeviceResources();
    }
    if (!GPUCapable()) {
        return;
    }
    {
        std::lock_guard gpu(hub_->Device().GPUMutex());
        devices_.CreateViewerObjects();
    }
    for (std::size_t i = 0, n = tools_->ToolCount(); i < n; ++i) {
        if (const auto tool = tools_->ToolAt(static_cast<std::uint32_t>(i))) {
            tool->CreateDeviceResources();
        }
    }
    devices_.CreatePaletteDeviceResources();
    {
        // The views make their objects with the context's mutex inside the GPU mutex.
        std::lock_guard gpu(hub_->Device().GPUMutex());
        for (const auto& view : {mainView_, magnifierView_}) {
            if (view) {
                view->CreateDeviceResources(recreate);
            }
        }
        // The overlays made theirs when they were made; after a loss they make them again.
        if (recreate) {
            for (const auto& overlay : overlayLists_.All()) {
                overlay->CreateDeviceResources();
            }
        }
    }
    CreateNavigatorDeviceResources(recreate);
    devices_.SetViewResourcesDue(recreate);
    if (recreate) {
        // The page's images came back to the CPU when the device went: the page
        // is made resident again and composited anew from its layers.
        RestoreCurrentPageResidency();
        if (session_.CurrentPage()) {
            session_.CurrentPage()->InvalidateRect({0.0, 0.0,
                                                    static_cast<double>(session_.CurrentPage()->Width()),
                                                    static_cast<double>(session_.CurrentPage()->Height())});
        }
        RequestRedraw();
    }
}

void JournalViewer::CompleteViewDeviceResources() {
    if (!devices_.ViewResourcesDue() || !hub_->Readiness().Is(GPUReadyFlag::BasicShadersReady)) {
        return;
    }
    devices_.SetViewResourcesDue(false);
    {
        std::lock_guard gpu(hub_->Device().GPUMutex());
        for (const auto& view : {mainView_, magnifierView_}) {
            if (view) {
                view->CreateDeviceResources(true);
            }
        }
    }
    // The views take their rectangles on the new device again on the interface thread.
    PostToInterface([](JournalViewer& viewer) {
        viewer.LayOutViews();
        viewer.RequestRedraw();
    });
}

// ---- Release ----

void JournalViewer::ReleaseDeviceResources() {
    // Already held when the hub's device release calls in; taken for direct calls.
    std::lock_guard gpu(hub_->Device().GPUMutex());
    // The gesture in progress is dropped, not committed.
    if (const auto tool = tools_->GetCurrentTool()) {
        tool->Abandon();
    }
    devices_.ReleasePaletteDeviceResources();
    devices_.ReleaseViewerObjects();
    for (const auto& overlay : overlayLists_.All()) {
        overlay->ReleaseDeviceResources();
    }
    // The dial's rings are the menu's, not in the lists; they make theirs
    // again when next drawn.
    if (const auto dial = frames_.RenderDialMenu(0)) {
        dial->ReleaseRingDeviceResources();
    }
    toolTip_.ReleaseDeviceResources();
    for (const auto& view : {mainView_, magnifierView_}) {
        if (view) {
            view->ReleaseDeviceResources();
        }
    }
    ReleaseNavigatorDeviceResources();
    if (const std::size_t lost = devices_.ReadBackPageImages(*journals_); lost != 0) {
        shell_->ReportPageImagesLost(lost);
    }
    if (GPUCapable()) {
        for (std::size_t i = 0, n = tools_->ToolCount(); i < n; ++i) {
            if (const auto tool = tools_->ToolAt(static_cast<std::uint32_t>(i))) {
                tool->ReleaseDeviceResources();
            }
        }
    }
    // Every tip's and paper's texture was made on the lost device: the next
    // use makes it again on the new one.
    BaseBrushShape::ReleaseAllTipGPUTextures();
    PaperTexture::ReleaseAllPaperGPUTextures();
}

// ---- Window changes ----

void JournalViewer::HandleWindowSizeChanged() {
    if (!GPUCapable()) {
        return;
    }
    DismissTransientUI();
    const float dpiScale = hub_->Display().LogicalDpi() / 96.0f;
    devices_.PalettesDpiChanged(dpiScale);
    if (const auto& dial = frames_.DialMenus()[0]) {
        dial->RingsDisplayChanged();
    }
    LayOutViews();
    splashUp_.store(false);
    RequestRedraw();
}

void JournalViewer::FinishStartup() {
    splashUp_.store(false);
    devices_.PalettesInterfaceReady();
}

// ---- Small services ----

std::shared_ptr<PaintSpec> JournalViewer::GetCurrentToolPaintSpec() const {
    const std::shared_ptr<ImageTool> tool = tools_->GetCurrentPaintTool();
    return tool ? tool->GetPreset(tool->GetCurrentPresetIndex()) : nullptr;
}

void JournalViewer::SetTemporaryToolOfType(ToolType type) {
    const std::shared_ptr<ImageTool> tool = tools_->GetToolOfType(type);
    tools_->SetTemporaryTool(tool);
    RefreshToolIcons();
}

void JournalViewer::RefreshHandPreference() {
    const std::optional<bool> left = shell_->LeftHandedPreference();
    if (left && *left != devices_.LeftHanded()) {
        UpdateHandedness();
        RequestRedraw();
    }
}

int JournalViewer::EditingBarEdge() const {
    return chosenBarEdge_ >= 0 ? chosenBarEdge_ : (LeftHanded() ? 3 : 2);
}

void JournalViewer::SetEditingBarEdge(int edge) {
    if (edge < 0 || edge > 3) {
        return;
    }
    const int before = EditingBarEdge();
    chosenBarEdge_ = edge;
    if (edge == before) {
        return;
    }
    // The bar first: the palettes that keep clear of it (the app bar's halos) read where it went.
    if (const std::shared_ptr<ViewOverlay>& bar = OverlayOf(ViewerOverlayKind::EditingBar)) {
        bar->HandPreferenceDidChange();
    }
    // The palettes that dock by the hand re-dock by the bar's edge, and are drawn again where they went.
    NotifyOverlays(&ViewOverlay::HandPreferenceDidChange, false);
    for (const auto& overlay : overlayLists_.Chrome()) {
        overlay->Refresh();
    }
    RequestRedraw();
}

void JournalViewer::UpdateHandedness() {
    const std::optional<bool> left = shell_->LeftHandedPreference();
    if (left) {
        devices_.ChangeHandedness(*left);
    }
    NotifyOverlays(&ViewOverlay::HandPreferenceDidChange, false);
}

}  // namespace tamborelle
