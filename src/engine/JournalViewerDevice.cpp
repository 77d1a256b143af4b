// The journal viewer's device resources: what it keeps on the GPU device, their
// release before the device goes and their set-up after every device creation,
// the reactions to window size changes and the small services that go with
// them (the current tool's preset, the temporary tool of an icon, the hand
// preference).
//
// A device loss must not lose strokes. A stroke leaves its layer's only
// current copy on the GPU; before the device goes, every loaded page's layer
// and mask images are read back into their CPU copies, then their GPU copies
// are dropped. An image that cannot be read back keeps its last saved or
// captured state; the release counts those and the shell says so.
#include <mutex>

#include "brushes/PaintSpec.h"
#include "engine/JournalViewer.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUDeviceListeners.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "journal/Journal.h"
#include "journal/JournalList.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/diagnostics/FailureReport.h"
#include "tools/ImageTool.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"
#include "view/ViewOverlay.h"

namespace tamborelle {
namespace {

// The viewer's constant buffers are 64 bytes each.
constexpr std::int32_t kViewerConstantBufferBytes = 64;
constexpr float kFirstConstantMarker = 11111111.0f;
constexpr float kSecondConstantMarker = -1.0f;

constexpr const char* kLoadingPicture = "imageassets/LoadingDoc.png";

// The pictures the hub keeps for the viewer, in release order (the polygon
// eraser's icon first: its hand is chosen when it is loaded).
constexpr const char* kHubPictures[] = {CanvasView::kHandCursorImage, CanvasView::kZoomCursorImage,
                                        CanvasView::kRotateCursorImage};

void ReleasePictureGPUCopy(GPUResources& hub, const char* name) {
    if (const auto picture = hub.GetImageTexture(name, false, false)) {
        picture->ReleaseGPUTexture();
    }
}

// Loads the picture when it is not cached yet, otherwise makes its GPU copy
// again from the kept CPU image. A file that cannot be decoded leaves the slot
// empty: that cursor or icon is then not drawn.
void LoadOrRecreatePicture(GPUResources& hub, const std::shared_ptr<GPUResources>& self, const char* name) {
    try {
        if (const auto picture = hub.GetImageTexture(name, false, false)) {
            if (hub.Device().ImmediateContext() && !picture->GetGPUTexture()) {
                picture->CreateGPUTextureOn(*hub.Device().ImmediateContext(), self);
            }
            return;
        }
        hub.GetImageTexture(name, true, true);
    } catch (...) {
        platform::ReportUnhandledException(std::string("Loading the picture ") + name,
                                           std::current_exception());
    }
}

// Brings an image's pixels to the CPU before its GPU copy goes; false when the
// image's content lives only on the GPU and could not be read back.
bool KeepImageThroughDeviceLoss(VirtualCPUGPUImage& image, const std::shared_ptr<GPUContext>& context) {
    // A stroke still open on the image is given up: its CPU copy, the picture
    // before the stroke, is the master again.
    if (image.EditIsOpen()) {
        image.AbandonEdit();
    }
    if (context) {
        image.EnsureCPUCopyFromGPUMaster(context);
    }
    const bool kept = image.IsBlank() || image.IsResidentOnCPU() || image.IsBackingFileCurrent() ||
                      !image.IsResidentOnGPU();
    image.HandleGPUDeviceLost();
    return kept;
}

}  // namespace

// Hears of the hub's device loss and re-creation.
class JournalViewer::DeviceListener final : public GPUDeviceListener {
  public:
    explicit DeviceListener(std::weak_ptr<JournalViewer> viewer) : viewer_(std::move(viewer)) {}
    void OnDeviceLost() override {
        if (const auto viewer = viewer_.lock()) {
            viewer->ReleaseDeviceResources();
        }
    }
    void OnDeviceRestored() override {
        if (const auto viewer = viewer_.lock()) {
            viewer->HandleDeviceCreated(true);
        }
    }
    // Keeps the hub's registration of this listener for the listener's life.
    void KeepRegistration(GPUDeviceListenerRegistration registration) {
        registration_ = std::move(registration);
    }

  private:
    GPUDeviceListenerRegistration registration_;
    std::weak_ptr<JournalViewer> viewer_;
};

void JournalViewer::RegisterDeviceListener() {
    deviceListener_ = std::make_shared<DeviceListener>(weak_from_this());
    deviceListener_->KeepRegistration(hub_->DeviceListeners().Register(*deviceListener_));
}

void JournalViewer::SetPalettes(std::vector<std::shared_ptr<ViewOverlay>> palettes) {
    palettes_ = std::move(palettes);
}

// ---- Creation ----

void JournalViewer::CreateDeviceResources() {
    if (!GPUCapable()) {
        return;
    }
    // The dial menus are never built on this platform (no rotary dial).
    for (const auto& palette : palettes_) {
        palette->LoadImages();
    }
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
        for (auto& buffer : constantBuffers_) {
            buffer = GPUShaderConstantBuffer::Create(kViewerConstantBufferBytes, hub_->Device());
        }
        constantMarkers_ = {kFirstConstantMarker, kSecondConstantMarker};
        LoadOrRecreatePicture(*hub_, hub_,
                              leftHanded_ ? CanvasView::kPolyEraserLeftImage : CanvasView::kPolyEraserImage);
        for (const char* name : kHubPictures) {
            LoadOrRecreatePicture(*hub_, hub_, name);
        }
        LoadOrRecreatePicture(*hub_, hub_, kLoadingPicture);
    }
    for (std::size_t i = 0, n = tools_->ToolCount(); i < n; ++i) {
        if (const auto tool = tools_->ToolAt(static_cast<std::uint32_t>(i))) {
            tool->CreateDeviceResources();
        }
    }
    for (const auto& palette : palettes_) {
        palette->CreateDeviceResources();
    }
    {
        // The views make their objects with the context's mutex inside the GPU mutex.
        std::lock_guard gpu(hub_->Device().GPUMutex());
        for (const auto& view : {mainView_, magnifierView_}) {
            if (view) {
                view->CreateDeviceResources(recreate);
            }
        }
    }
    CreateNavigatorDeviceResources(recreate);
    viewResourcesDue_.store(recreate);
    if (recreate) {
        // The page's images came back to the CPU when the device went: the page
        // is made resident again and composited anew from its layers.
        RestoreCurrentPageResidency();
        if (currentPage_) {
            currentPage_->InvalidateRect({0.0, 0.0, static_cast<double>(currentPage_->Width()),
                                          static_cast<double>(currentPage_->Height())});
        }
        RequestRedraw();
    }
}

void JournalViewer::CompleteViewDeviceResources() {
    if (!viewResourcesDue_.load() || !hub_->Readiness().Is(GPUReadyFlag::BasicShadersReady)) {
        return;
    }
    viewResourcesDue_.store(false);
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

std::size_t JournalViewer::ReadBackPageImages() {
    const std::shared_ptr<GPUContext> context = hub_->Device().ImmediateContext();
    std::size_t lost = 0;
    for (const auto& journal : journals_->Journals()) {
        if (!journal) {
            continue;
        }
        for (const auto& page : journal->PagesSnapshot()) {
            std::vector<std::shared_ptr<VirtualCPUGPUImage>> images;
            std::shared_ptr<VirtualCPUGPUImage> composite;
            {
                std::lock_guard pageLock(page->Mutex());
                const std::shared_ptr<LayerStack> stack = page->GetLayerStack();
                if (!stack) {
                    continue;
                }
                std::lock_guard stackLock(stack->Mutex());
                for (const auto& layer : stack->Layers()) {
                    if (layer && layer->Image()) {
                        images.push_back(layer->Image());
                    }
                }
                if (stack->GetSelectionMask() && stack->GetSelectionMask()->MaskImage()) {
                    images.push_back(stack->GetSelectionMask()->MaskImage());
                }
                composite = stack->Composite();
            }
            for (const auto& image : images) {
                if (!KeepImageThroughDeviceLoss(*image, context)) {
                    ++lost;
                }
            }
            // The composite is made again from the layers.
            if (composite) {
                composite->HandleGPUDeviceLost();
                page->InvalidateRect(
                    {0.0, 0.0, static_cast<double>(page->Width()), static_cast<double>(page->Height())});
            }
        }
    }
    return lost;
}

void JournalViewer::ReleaseDeviceResources() {
    // Already held when the hub's device release calls in; taken for direct calls.
    std::lock_guard gpu(hub_->Device().GPUMutex());
    // The gesture in progress is dropped, not committed.
    if (const auto tool = tools_->GetCurrentTool()) {
        tool->Abandon();
    }
    for (const auto& palette : palettes_) {
        palette->ReleaseDeviceResources();
    }
    constantBuffers_ = {};
    constantMarkers_ = {kFirstConstantMarker, kSecondConstantMarker};
    for (const char* name : {CanvasView::kPolyEraserImage, CanvasView::kPolyEraserLeftImage}) {
        ReleasePictureGPUCopy(*hub_, name);
    }
    for (const char* name : kHubPictures) {
        ReleasePictureGPUCopy(*hub_, name);
    }
    ReleasePictureGPUCopy(*hub_, kLoadingPicture);
    for (const auto& view : {mainView_, magnifierView_}) {
        if (view) {
            view->ReleaseDeviceResources();
        }
    }
    ReleaseNavigatorDeviceResources();
    lostPageImages_ = ReadBackPageImages();
    if (lostPageImages_ != 0) {
        shell_->ReportPageImagesLost(lostPageImages_);
    }
    if (GPUCapable()) {
        for (std::size_t i = 0, n = tools_->ToolCount(); i < n; ++i) {
            if (const auto tool = tools_->ToolAt(static_cast<std::uint32_t>(i))) {
                tool->ReleaseDeviceResources();
            }
        }
    }
}

// ---- Window changes ----

void JournalViewer::HandleWindowSizeChanged() {
    if (!GPUCapable()) {
        return;
    }
    DismissTransientUI();
    const float dpiScale = hub_->Display().LogicalDpi() / 96.0f;
    for (const auto& palette : palettes_) {
        std::lock_guard gpu(hub_->Device().GPUMutex());
        palette->DpiChanged(dpiScale);
    }
    LayOutViews();
    splashUp_.store(false);
    RequestRedraw();
}

void JournalViewer::FinishStartup() {
    splashUp_.store(false);
    for (const auto& palette : palettes_) {
        palette->InterfaceDidBecomeReady();
    }
}

// ---- Small services ----

std::shared_ptr<PaintSpec> JournalViewer::GetCurrentToolPaintSpec() const {
    const std::shared_ptr<ImageTool> tool = tools_->GetCurrentPaintTool();
    return tool ? tool->GetPreset(tool->GetCurrentPresetIndex()) : nullptr;
}

void JournalViewer::SetTemporaryToolOfType(ToolType type) {
    const std::shared_ptr<ImageTool> tool = tools_->GetToolOfType(type);
    RefreshToolIcons();
    tools_->SetTemporaryTool(tool);
}

void JournalViewer::UpdateHandedness() {
    const std::optional<bool> left = shell_->LeftHandedPreference();
    if (!left || *left == leftHanded_) {
        return;
    }
    leftHanded_ = *left;
    for (const auto& palette : palettes_) {
        palette->HandednessChanged(leftHanded_);
    }
}

}  // namespace tamborelle
