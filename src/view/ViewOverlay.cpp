// The least behaviour of an overlay: visibility, its frame and hit tests, the
// view copy it follows and the redraw requests that go with them.
#include "view/ViewOverlay.h"

#include <exception>
#include <string>
#include <utility>

#include "core/system/DialogRequestQueue.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "view/ViewTransform.h"

namespace tamborelle {

// Holds the state overlays share: an atomic visibility flag, a frame in DIPs with its pixel copy,
// and the last canvas geometry seen. Pointer tests read the flag and the DIP frame, while real
// visibility changes and Refresh ask the hub for a redraw. The shader loader reports a failure to
// the user and returns null, so its callers must cope with having no shader.
std::shared_ptr<GPUPixelShader> LoadOverlayShader(const GPUResources& hub, const std::string& fileName,
                                                  const std::string& displayName) {
    std::shared_ptr<GPUPixelShader> shader;
    try {
        shader = GPUPixelShader::MakeFromFile(hub.Device(), hub.ShaderFileLoader(), fileName, displayName,
                                              GPUPixelShader::Build::AtFirstUse);
    } catch (const std::exception&) {
        // An exception ends up on the same path as a shader that did not load: the report below.
        shader.reset();
    }
    if (shader && shader->IsLoaded()) {
        return shader;
    }
    PostDialogRequest("Shaders failed to compile. Please update your GPU drivers.",
                      "please report this issue to us.",
                      "the following shader failed to load..." + displayName + "%0D%0A" +
                          "GPU Debugging Information%0D%0A" + hub.GetGPUDebuggingInformation());
    return nullptr;
}

ViewOverlay::ViewOverlay(std::shared_ptr<GPUResources> hub) : hub_(std::move(hub)) {}

ViewOverlay::ViewOverlay(std::shared_ptr<ViewOverlayHost> viewer, std::shared_ptr<GPUResources> hub, float,
                         float uiScale)
    : viewer_(std::move(viewer)), hub_(std::move(hub)), uiScale_(uiScale) {}

ViewOverlay::~ViewOverlay() = default;

void ViewOverlay::Refresh() {
    BumpChangeCounter();
    RequestRedraw();
}

void ViewOverlay::SetVisible(bool visible) {
    // The exchange returns the old value in the same step, so when two threads set the same new
    // value only one of them requests a redraw.
    if (visible_.exchange(visible, std::memory_order_acq_rel) != visible) {
        RequestRedraw();
    }
}

void ViewOverlay::HideForStroke() {
    // The flag is set only for an overlay this call really hides, so RestoreAfterStroke does not
    // bring up one that was already hidden. A second call finds it invisible and leaves the flag
    // set.
    if (Visible() && !IsInteracting()) {
        hiddenForStroke_ = true;
        SetVisible(false);
    }
}

void ViewOverlay::RestoreAfterStroke() {
    if (hiddenForStroke_) {
        hiddenForStroke_ = false;
        SetVisible(true);
    }
}

bool ViewOverlay::HandleCanvasMoved(const ViewTransform& view) {
    if (geometryKnown_ && view.PageToDevice() == pageToDevice_ && view.Mirrored() == mirrored_) {
        return false;
    }
    // Stored before the hook runs, so code called from it already finds the new geometry. The
    // first call counts as a change whatever the view is.
    geometryKnown_ = true;
    pageToDevice_ = view.PageToDevice();
    mirrored_ = view.Mirrored();
    OnCanvasGeometryChanged(view);
    return true;
}

void ViewOverlay::SetFrameDips(const DoubleRect& frame) {
    frameDips_ = frame;
    const double scale = uiScale_;
    // At a scale of 1.5 a left edge of 10 DIPs becomes 15 pixels.
    framePixels_ = {frame.left * scale, frame.top * scale, frame.right * scale, frame.bottom * scale};
}

float ViewOverlay::HandleDpiChanged() {
    if (hub_) {
        // 144 DPI gives 1.5. framePixels_ keeps the old scale until SetFrameDips is called again.
        uiScale_ = hub_->Display().LogicalDpi() / 96.0f;
    }
    return uiScale_;
}

bool ViewOverlay::HitTest(const DoublePoint& point) const {
    // Ignores visibility; HitTestSample adds that check.
    return frameDips_.Contains(point);
}

bool ViewOverlay::HitTestSample(const PointerSample& sample) const {
    return Visible() && HitTest(sample.Data.Position);
}

bool ViewOverlay::OnPointerHover(const PointerSample& sample) {
    if (!HitTestSample(sample)) {
        return false;
    }
    if (viewer_) {
        viewer_->ShowArrowCursor();
    }
    return true;
}

bool ViewOverlay::IsNear(const DoublePoint& point) const {
    if (!Visible()) {
        return false;
    }
    const DoubleRect grown{frameDips_.left - kNearMargin, frameDips_.top - kNearMargin,
                           frameDips_.right + kNearMargin, frameDips_.bottom + kNearMargin};
    return grown.Contains(point);
}

void ViewOverlay::RequestRedraw() const {
    if (hub_) {
        hub_->RequestRedraw();
    }
}

}  // namespace tamborelle
