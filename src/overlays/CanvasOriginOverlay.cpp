// The origin icon: layout on the interface thread, drawing from the newest
// published snapshot on the render thread, and the drag that moves the origin.
#include "overlays/CanvasOriginOverlay.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "platform/diagnostics/FailureReport.h"
#include "platform/strings/Utf8.h"

namespace tamborelle {

// Keeps a round icon on the canvas origin and lets one pointer drag it. A view, DPI or visibility
// change runs Layout, which turns the host's page point into a frame in pixels and DIPs and hands
// a snapshot to the render side under the mutex; a pair of counters tells whether that snapshot
// still needs drawing. A press on the icon creates a consumer that writes each new position to the
// host and runs Layout again, so the host stays the one owner of the origin. The overlay knows a
// drag only by its pointer id, with zero for none.
std::shared_ptr<CanvasOriginOverlay> CanvasOriginOverlay::Make(std::shared_ptr<GPUResources> hub,
                                                               std::shared_ptr<CanvasOriginHost> host) {
    return std::shared_ptr<CanvasOriginOverlay>(new CanvasOriginOverlay(std::move(hub), std::move(host)));
}

CanvasOriginOverlay::CanvasOriginOverlay(std::shared_ptr<GPUResources> hub,
                                         std::shared_ptr<CanvasOriginHost> host)
    : ViewOverlay(std::move(hub)), host_(std::move(host)) {}

void CanvasOriginOverlay::Layout() {
    if (!host_ || !Hub()) {
        return;
    }
    const double dpi = Dpi();
    // Millimetres become inches, then pixels: 6 mm at 96 DPI is about 22.7 pixels, and at 192 DPI
    // about 45.4 pixels, which is again 22.7 DIPs.
    const double size = kIconMillimetres * 0.03937008 * std::max(96.0, dpi);
    const DoublePoint centreDips = view_.PageToViewPoint(host_->UserPlacedOrigin());
    const DoublePoint centre{centreDips.x * dpi / 96.0, centreDips.y * dpi / 96.0};
    framePixels_ = {centre.x - size / 2, centre.y - size / 2, centre.x + size / 2, centre.y + size / 2};
    const double toDips = 96.0 / dpi;
    frameDips_ = {framePixels_.left * toDips, framePixels_.top * toDips, framePixels_.right * toDips,
                  framePixels_.bottom * toDips};
    // Other threads get the fresh frames for hit testing but publish nothing.
    if (!Hub()->IsInterfaceThread()) {
        return;
    }
    const bool visible = Visible();
    if (!visible && publishedInvisible_) {
        return;  // one hidden snapshot is enough
    }
    publishedInvisible_ = !visible;
    {
        std::lock_guard lock(mutex_);
        pending_ = {framePixels_, visible};
        hasPending_ = true;
    }
    // Counted after the snapshot is stored. A render that slips in between draws the new snapshot
    // under the old count and is merely asked to draw once more; counting first could mark a
    // snapshot as drawn that was never taken.
    published_.fetch_add(1);
    RequestRedraw();
}

CanvasOriginOverlay::Snapshot CanvasOriginOverlay::PendingSnapshot() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

// The view must be stored first, because Layout places the icon through it.
void CanvasOriginOverlay::OnCanvasGeometryChanged(const ViewTransform& view) {
    view_ = view;
    Layout();
}

void CanvasOriginOverlay::DpiChanged(float scale) {
    ViewOverlay::DpiChanged(scale);
    Layout();
}

void CanvasOriginOverlay::SetVisible(bool visible) {
    if (visible == Visible()) {
        return;
    }
    // The base takes the new state before Layout reads Visible(); in the other order the old
    // visibility would be published.
    ViewOverlay::SetVisible(visible);
    Layout();
}

bool CanvasOriginOverlay::HitTestPoint(const DoublePoint& point) const {
    if (!Visible()) {
        return false;
    }
    const DoublePoint d = point - frameDips_.Center();
    return std::sqrt(LengthSquared(d)) <= frameDips_.Height() / 2;
}

// Wider than the test in OnPointerPressed. At 96 DPI the icon's radius is about 11.3 DIPs, so a
// press 20 DIPs from the centre passes here (limit 41.3) but is then declined there.
bool CanvasOriginOverlay::HitTestPress(const PointerSample& sample) {
    if (!Visible()) {
        return false;
    }
    const DoublePoint d = sample.Data.Position - frameDips_.Center();
    return std::sqrt(LengthSquared(d)) <= frameDips_.Height() / 2 + kSampleHitMargin;
}

bool CanvasOriginOverlay::OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) {
    if (!Visible() || !host_ || !host_->CanMoveCanvasOrigin()) {
        return false;
    }
    const double toPixels = Dpi() / 96.0;
    const DoublePoint at{sample.Data.Position.x * toPixels, sample.Data.Position.y * toPixels};
    if (std::sqrt(LengthSquared(at - framePixels_.Center())) > framePixels_.Height() / 2) {
        return false;
    }
    // Only a left-button press with no drag running starts one. Another press on the icon, such as
    // a second finger, gets a consumer that swallows it, so two pointers never move the origin at
    // once.
    if (sample.Data.IsLeftButtonPressed && !IsDragging()) {
        // shared_from_this needs the overlay to be owned by a shared_ptr, which Make ensures; the
        // consumer then keeps the overlay alive for the whole drag.
        auto self = std::static_pointer_cast<CanvasOriginOverlay>(shared_from_this());
        consumer = std::make_shared<CanvasOriginPositionerEventConsumer>(self, host_, sample.Data.PointerId,
                                                                         frameDips_.Center());
    } else {
        consumer = BlackHoleEventConsumer::Create(sample.Data.PointerId, sample.Data.DeviceKind);
    }
    PointerEventConsumerRef next = consumer;
    consumer->OnPressed(sample, next);
    return true;
}

bool CanvasOriginOverlay::OnPointerHover(const PointerSample& sample) {
    if (!Visible() || !host_ || !HitTestPoint(sample.Data.Position) ||
        !host_->ShouldShowDialTransformOrigin()) {
        return false;
    }
    host_->ShowMoveCursor();
    return true;
}

void CanvasOriginOverlay::GetToolTip(const PointerSample& sample, std::u16string& text, DoubleRect& area) {
    const DoublePoint p = sample.Data.Position;
    // Off the icon, text and area are left exactly as the caller passed them.
    if (!HitTestPoint(p)) {
        return;
    }
    // Looked up once for the process.
    static const std::u16string tip =
        Hub() ? platform::Utf8ToUtf16(Hub()->GetResourceString(kToolTipKey)) : std::u16string();
    text = tip;
    area = {p.x - 2.0, p.y - 2.0, p.x + 2.0, p.y + 2.0};
}

void CanvasOriginOverlay::DragEnded(std::uint32_t pointerId) {
    // Only the pointer that owns the drag can end it, and ending twice does nothing. The consumer
    // relies on this: it calls here on release or cancel and again from its destructor.
    if (pointerId == draggingPointer_) {
        draggingPointer_ = 0;
    }
}

void CanvasOriginOverlay::LoadImages() {
    if (!Hub()) {
        return;
    }
    try {
        // The image is fetched before the lock is taken, so rendering waits only for the pointer
        // swap.
        auto icon = Hub()->GetImageTexture(kIconFile, true, true);
        std::lock_guard lock(mutex_);
        icon_ = std::move(icon);
    } catch (...) {
        // Without its image the icon is not drawn; moving the origin still works.
        platform::ReportUnhandledException("CanvasOriginOverlay::LoadImages", std::current_exception());
    }
}

void CanvasOriginOverlay::CreateDeviceResources() {
    std::lock_guard lock(mutex_);
    deviceReady_ = Hub() && static_cast<std::uint32_t>(Hub()->Capabilities().FeatureLevel()) >=
                                static_cast<std::uint32_t>(GPUFeatureLevel::Level10_0);
}

void CanvasOriginOverlay::ReleaseDeviceResources() {
    {
        std::lock_guard lock(mutex_);
        if (icon_) {
            icon_->ReleaseGPUTexture();
        }
        hasDrawn_ = false;
        deviceReady_ = false;
    }
    // Forgetting that a hidden snapshot went out lets the next Layout publish even if the icon is
    // still hidden.
    publishedInvisible_ = false;
    published_.fetch_add(1);
}

void CanvasOriginOverlay::Update() {
    std::lock_guard lock(mutex_);
    TakePending();
}

void CanvasOriginOverlay::TakePending() {
    if (hasPending_) {
        drawn_ = pending_;
        hasPending_ = false;
        hasDrawn_ = true;
    }
}

bool CanvasOriginOverlay::NeedsRedraw() const {
    return Visible() && drawnCount_.load() != published_.load();
}

void CanvasOriginOverlay::Render(GPUContext& context) {
    std::lock_guard lock(mutex_);
    // The canvas view draws its overlays without a step of their own first:
    // the newest snapshot is taken here.
    TakePending();
    if (!hasDrawn_ || !drawn_.visible || !deviceReady_) {
        return;
    }
    // Marked as drawn before the checks below, so an origin that is currently not to be shown does
    // not keep asking for redraws. The returns above leave the count alone, and the redraw stays
    // due.
    drawnCount_.store(published_.load());
    const DoubleRect& f = drawn_.framePixels;
    // Rounded outwards to whole pixels: a frame from 88.66 to 111.34 is drawn from 88 to 112.
    const DoubleRect pixels{std::floor(f.left), std::floor(f.top), std::ceil(f.right), std::ceil(f.bottom)};
    if (pixels.IsEmpty() || !icon_ || !(IsDragging() || (host_ && host_->ShouldShowDialTransformOrigin()))) {
        return;
    }
    const std::shared_ptr<GPUTexture2D> texture = icon_->GetGPUTexture();
    if (!texture) {
        return;
    }
    const ViewExtent& target = view_.ViewSizePixels();
    texture->DrawWholeToRectBlended(pixels, {target.width, target.height}, context, false, true);
}

CanvasOriginPositionerEventConsumer::CanvasOriginPositionerEventConsumer(
    std::shared_ptr<CanvasOriginOverlay> overlay, std::shared_ptr<CanvasOriginHost> host,
    std::uint32_t pointerId, const DoublePoint& iconCentre)
    : overlay_(std::move(overlay)), host_(std::move(host)), pointerId_(pointerId), iconCentre_(iconCentre) {
    // The drag counts as begun from construction, so IsDragging is already true when OnPressed
    // runs.
    overlay_->DragBegan(pointerId_);
}

CanvasOriginPositionerEventConsumer::~CanvasOriginPositionerEventConsumer() {
    overlay_->DragEnded(pointerId_);
}

DoublePoint CanvasOriginPositionerEventConsumer::OriginFor(const PointerSample& sample) const {
    // Taking off the grab offset gives the icon's centre, not the pointer's position. Grabbed at
    // (103, 98) with the centre at (100, 100), the offset is (3, -2); a move to (150, 120) puts
    // the centre at (147, 122), which is then mapped to the page.
    return overlay_->View().ViewToPagePoint(sample.Data.Position - grabOffset_);
}

bool CanvasOriginPositionerEventConsumer::OnPressed(const PointerSample& sample, PointerEventConsumerRef&) {
    grabOffset_ = sample.Data.Position - iconCentre_;
    return true;
}

bool CanvasOriginPositionerEventConsumer::OnMoved(const PointerSample& sample, PointerEventConsumerRef&) {
    // The host must have the new origin before Layout, which reads it back from there.
    host_->SetUserPlacedOrigin(OriginFor(sample));
    overlay_->Layout();
    return true;
}

bool CanvasOriginPositionerEventConsumer::OnMovedBatch(const PointerSamples& samples,
                                                       PointerEventConsumerRef& next) {
    // The origin depends only on the latest position, so the earlier samples of a batch are
    // skipped; an empty batch changes nothing.
    if (!samples.empty()) {
        OnMoved(samples.back(), next);
    }
    return true;
}

bool CanvasOriginPositionerEventConsumer::OnReleased(const PointerSample& sample,
                                                     PointerEventConsumerRef& next) {
    // The release position counts as a last move before the drag ends and the consumer is let go.
    OnMoved(sample, next);
    overlay_->DragEnded(pointerId_);
    next.reset();
    return true;
}

// Shared by cancel, lost capture and exit: the drag stops and the origin stays where the last move
// put it.
bool CanvasOriginPositionerEventConsumer::End(PointerEventConsumerRef& next) {
    overlay_->DragEnded(pointerId_);
    next.reset();
    return false;
}

bool CanvasOriginPositionerEventConsumer::OnCanceled(const PointerSample&, PointerEventConsumerRef& next) {
    return End(next);
}

bool CanvasOriginPositionerEventConsumer::OnCaptureLost(const PointerSample&, PointerEventConsumerRef& next) {
    return End(next);
}

bool CanvasOriginPositionerEventConsumer::OnExited(const PointerSample&, PointerEventConsumerRef& next) {
    return End(next);
}

}  // namespace tamborelle
