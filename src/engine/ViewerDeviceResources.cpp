// A device loss must not lose strokes. A stroke leaves its layer's only
// current copy on the GPU; before the device goes, every loaded page's layer
// and mask images are read back into their CPU copies, then their GPU copies
// are dropped. An image that cannot be read back keeps its last saved or
// captured state; the read-back counts those.
#include "engine/ViewerDeviceResources.h"

#include <mutex>
#include <string>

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
#include "view/CanvasView.h"
#include "view/ViewOverlay.h"

namespace tamborelle {
namespace {

// The viewer's constant buffers are 64 bytes each.
constexpr std::int32_t kViewerConstantBufferBytes = 64;
constexpr std::array<float, 2> kConstantMarkers{11111111.0f, -1.0f};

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
class ViewerDeviceResources::Listener final : public GPUDeviceListener {
  public:
    Listener(std::function<void()> lost, std::function<void()> restored)
        : lost_(std::move(lost)), restored_(std::move(restored)) {}
    void OnDeviceLost() override { lost_(); }
    void OnDeviceRestored() override { restored_(); }
    // Keeps the hub's registration of this listener for the listener's life.
    void KeepRegistration(GPUDeviceListenerRegistration registration) {
        registration_ = std::move(registration);
    }

  private:
    GPUDeviceListenerRegistration registration_;
    std::function<void()> lost_;
    std::function<void()> restored_;
};

ViewerDeviceResources::ViewerDeviceResources(std::shared_ptr<GPUResources> hub)
    : hub_(std::move(hub)), constantMarkers_(kConstantMarkers) {}

ViewerDeviceResources::~ViewerDeviceResources() = default;

void ViewerDeviceResources::Listen(std::function<void()> lost, std::function<void()> restored) {
    listener_ = std::make_unique<Listener>(std::move(lost), std::move(restored));
    listener_->KeepRegistration(hub_->DeviceListeners().Register(*listener_));
}

void ViewerDeviceResources::LoadPaletteImages() {
    for (const auto& palette : palettes_) {
        palette->LoadImages();
    }
}

void ViewerDeviceResources::CreatePaletteDeviceResources() {
    for (const auto& palette : palettes_) {
        palette->CreateDeviceResources();
    }
}

void ViewerDeviceResources::ReleasePaletteDeviceResources() {
    for (const auto& palette : palettes_) {
        palette->ReleaseDeviceResources();
    }
}

void ViewerDeviceResources::PalettesDpiChanged(float dpiScale) {
    for (const auto& palette : palettes_) {
        std::lock_guard gpu(hub_->Device().GPUMutex());
        palette->DpiChanged(dpiScale);
    }
}

void ViewerDeviceResources::PalettesInterfaceReady() {
    for (const auto& palette : palettes_) {
        palette->InterfaceDidBecomeReady();
    }
}

void ViewerDeviceResources::CreateViewerObjects() {
    for (auto& buffer : constantBuffers_) {
        buffer = GPUShaderConstantBuffer::Create(kViewerConstantBufferBytes, hub_->Device());
    }
    constantMarkers_ = kConstantMarkers;
    LoadOrRecreatePicture(*hub_, hub_,
                          leftHanded_ ? CanvasView::kPolyEraserLeftImage : CanvasView::kPolyEraserImage);
    for (const char* name : kHubPictures) {
        LoadOrRecreatePicture(*hub_, hub_, name);
    }
    LoadOrRecreatePicture(*hub_, hub_, kLoadingPicture);
}

void ViewerDeviceResources::ReleaseViewerObjects() {
    constantBuffers_ = {};
    constantMarkers_ = kConstantMarkers;
    for (const char* name : {CanvasView::kPolyEraserImage, CanvasView::kPolyEraserLeftImage}) {
        ReleasePictureGPUCopy(*hub_, name);
    }
    for (const char* name : kHubPictures) {
        ReleasePictureGPUCopy(*hub_, name);
    }
    ReleasePictureGPUCopy(*hub_, kLoadingPicture);
}

std::size_t ViewerDeviceResources::ReadBackPageImages(const JournalList& journals) {
    const std::shared_ptr<GPUContext> context = hub_->Device().ImmediateContext();
    std::size_t lost = 0;
    for (const auto& journal : journals.Journals()) {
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
    lostPageImages_ = lost;
    return lost;
}

bool ViewerDeviceResources::ChangeHandedness(bool left) {
    if (left == leftHanded_) {
        return false;
    }
    leftHanded_ = left;
    for (const auto& palette : palettes_) {
        palette->HandednessChanged(leftHanded_);
    }
    return true;
}

}  // namespace tamborelle
