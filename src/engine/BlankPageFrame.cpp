// The blank page frame: readiness colours, the page's placement and its draw.
#include "engine/BlankPageFrame.h"
#include "engine/FrameStart.h"

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/color/TARGBColor.h"
#include "core/image/GPUPixelFormat.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "layers/LayerStack.h"
#include "layers/PageViewDrawParameters.h"
#include "platform/storage/StorageFolders.h"

namespace tamborelle {
namespace {

// The process id keeps two running programs apart, and it lets the destructor arrive at the same
// path the constructor created.
std::filesystem::path PageFolder() {
    return platform::TemporaryFolder() / ("blank-page-" + std::to_string(::getpid()));
}

}  // namespace

BlankPageFrame::BlankPageFrame(std::shared_ptr<GPUResources> hub, const BlankPageSettings& settings)
    : hub_(std::move(hub)), settings_(settings) {
    const std::filesystem::path folder = PageFolder();
    std::filesystem::create_directories(folder);
    // Layers and composites make their textures under their own locks, which
    // come after the GPU mutex.
    std::lock_guard gpu(hub_->Device().GPUMutex());
    page_ = LayerStack::Create(0, 0, 1, settings_.width, settings_.height, GPUPixelFormat::RGBA8,
                               GPUPixelFormat::R8, nullptr, settings_.paper, folder, hub_);
    // At least one layer is made even when the settings ask for 0 or fewer, so index 0 below
    // refers to a real layer.
    for (std::int32_t i = 0; i < std::max(settings_.layers, 1); ++i) {
        page_->AddBlankLayerWithoutUndo(1);
    }
    page_->SetCurrentLayerIndex(0);
    page_->CreateBlankComposite();
}

BlankPageFrame::~BlankPageFrame() {
    {
        // The page is released under the GPU mutex, as it was made. The inner scope ends the lock
        // before the folder is deleted, and the folder goes only after the page that was given it.
        std::lock_guard gpu(hub_->Device().GPUMutex());
        page_.reset();
    }
    std::error_code ignored;
    // The overload with an error code reports failure without throwing a filesystem error out of
    // the destructor.
    std::filesystem::remove_all(PageFolder(), ignored);
}

ViewTransform BlankPageFrame::PlacementFor(double windowWidthDips, double windowHeightDips, float dpiScale,
                                           std::int32_t pageWidth, std::int32_t pageHeight) {
    ViewPlacement placement;
    placement.pageSize = {static_cast<double>(pageWidth), static_cast<double>(pageHeight)};
    placement.viewRect = {0.0, 0.0, windowWidthDips, windowHeightDips};
    // Rounds to whole pixels, halves upwards: 1001 dips at a scale of 1.5 are 1501.5, so 1502
    // pixels.
    const double widthPixels = std::floor(windowWidthDips * static_cast<double>(dpiScale) + 0.5);
    const double heightPixels = std::floor(windowHeightDips * static_cast<double>(dpiScale) + 0.5);
    placement.viewRectPixels = {0.0, 0.0, widthPixels, heightPixels};
    placement.viewSizePixels = {widthPixels, heightPixels};
    placement.scale = dpiScale;
    ViewTransform view;
    view.Setup(SavedViewPlacement{}, placement);
    return view;
}

// Draws one frame and returns true when another is wanted: while loading goes on, when the page
// asks for it, or when its draw failed.
bool BlankPageFrame::Render() {
    GPUResources& hub = *hub_;
    if (bool loading = false; !BeginFrame(hub, settings_.background, loading)) {
        return loading;
    }
    const std::shared_ptr<GPUContext> context = hub.Device().ImmediateContext();
    const DoubleRect bounds = hub.Display().WindowBounds();
    const float scale = hub.Display().LogicalDpi() / 96.0f;
    const ViewTransform view =
        PlacementFor(bounds.Width(), bounds.Height(), scale, settings_.width, settings_.height);
    PageViewDrawParameters draw;
    draw.context = context;
    draw.destination = {0.0, 0.0, static_cast<double>(settings_.width),
                        static_cast<double>(settings_.height)};
    // Turns the page rectangle into device pixels in place, so the zoom must be taken afterwards:
    // a page 1000 wide that covers 1500 pixels gives 1.5.
    view.PageToDevice().TransformRectBounds(draw.destination);
    draw.zoom = static_cast<float>(draw.destination.Width() / settings_.width);
    bool drawAgain = false;
    const bool drawn = page_->DrawIntoView(draw, nullptr, drawAgain);
    // The order of the tests matters. A failed draw does not use up the first frame, and the
    // exchange lets the callback run at most once.
    if (drawn && !firstFrameDrawn_.exchange(true) && firstFrame_) {
        firstFrame_();
    }
    return drawAgain || !drawn;
}

}  // namespace tamborelle
