/*
 * Holds the process-wide active tool and the default behaviour that tools inherit when they do not
 * override it. Switching tools swaps the registered tool under a mutex, then deactivates the
 * former one and activates the new one with the mutex released. Changes of the interacting flag
 * end in a redraw request through the graphics link.
 */
#include "tools/ImageTool.h"
#include "platform/threading/LeveledMutex.h"

#include <mutex>

namespace tamborelle {

namespace {

// The active tool is held weakly: a tool state that is torn down (device
// loss, a second viewer, tests) must not leave a dangling tool behind.
platform::LeafMutex gActiveToolMutex;
std::weak_ptr<ImageTool> gActiveTool;

}  // namespace

ImageTool::ImageTool(std::shared_ptr<ToolViewerLink> viewer, std::shared_ptr<ToolGraphicsLink> graphics)
    : viewer_(std::move(viewer)), graphics_(std::move(graphics)) {}

bool ImageTool::CreatePointerEventConsumerWithColor(const ToolContact& contact, const TRGBColor& color,
                                                    PointerEventConsumerRef& out) {
    (void)color;
    return CreatePointerEventConsumer(contact, out);
}

bool ImageTool::ShowToolOptions(const DoublePoint& anchor, const DoublePoint& point, bool ignored, int mode) {
    (void)anchor;
    (void)point;
    (void)ignored;
    (void)mode;
    return false;
}

void ImageTool::MakeActiveTool() {
    // The strong reference keeps the former tool alive through Deactivate, which runs outside the
    // lock so that an override can call ActiveTool(); it then already gets the new tool. Calling
    // this on the tool that is already active deactivates it with commit and activates it again.
    std::shared_ptr<ImageTool> previous;
    {
        std::lock_guard lock(gActiveToolMutex);
        previous = gActiveTool.lock();
        gActiveTool = weak_from_this();
    }
    if (previous) {
        previous->Deactivate(true);
    }
    Activate();
}

std::shared_ptr<ImageTool> ImageTool::ActiveTool() {
    std::lock_guard lock(gActiveToolMutex);
    return gActiveTool.lock();
}

void ImageTool::SetInteracting(bool value) {
    StoreInteracting(value);
}

void ImageTool::StoreInteracting(bool value) {
    // The redraw is requested even when the flag already had this value.
    interacting_.exchange(value);
    RequestRedraw();
}

void ImageTool::RequestRedraw() const {
    if (graphics_) {
        graphics_->RequestRedraw();
    }
}

float ImageTool::RasterDpi() const {
    // Without a graphics link this gives 96, the value at which FillToolCursorCircle uses a factor
    // of 1.
    return graphics_ ? graphics_->RasterDpi() : 96.0f;
}

void ImageTool::GetCursorCircle(const DoublePoint& point, DoublePoint& centre, float& radius,
                                float scale) const {
    (void)point;
    (void)scale;
    centre = DoublePoint{-10000.0, -10000.0};
    radius = 0.0f;
}

void ImageTool::UpdateCursor(const PointerSample& sample) {
    (void)sample;
    if (viewer_) {
        viewer_->SetArrowCursor();
    }
}

void FillToolCursorCircle(float rasterDpi, const DoublePoint& point, DoublePoint& centre, float& radius) {
    const double factor = static_cast<double>(rasterDpi) / 96.0;
    // At 144 dpi the factor is 1.5, so a pointer at (100, 40) gives a centre of (150, 60).
    centre = DoublePoint{point.x * factor, point.y * factor};
    radius = static_cast<float>(60.0 / factor);
}

}  // namespace tamborelle
