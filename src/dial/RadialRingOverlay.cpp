/*
 * Lays out, drags and draws a ring shown around a dial, with a slightly turned readout box and an
 * optional navigator overlay that shares its visibility. On the interface thread a change runs
 * UpdateRingState and raises publishedCount_. The render thread takes a snapshot under mutex_ and
 * compares that count with renderedCount_ to decide whether to draw again. The ring is drawn into
 * a texture, then composited, and lastDrawn_ remembers the pixels covered so that ChangedPixels
 * can include the place a moved or hidden ring leaves. Nothing of the ring is drawn until
 * CreateDeviceResources has run. A free ring can be dragged, while an anchored one stays put and
 * pops open.
 */
#include "dial/RadialRingOverlay.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "dial/RadialPageEditingMenuConduit.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "overlays/OverlayPointerConsumers.h"

namespace tamborelle {

namespace {

constexpr double kRingPi = 3.14159265358979323846;
// Added on each side of the frame by HitTestWithSlop, in DIPs, so the margin is the same physical
// size at each scale.
constexpr double kSlopDips = 30.0;
// PaintRingReadoutBox applies this turn backwards and DrawReadout forwards; both must use the same
// angle and the same centre, or the text would drift out of its box.
constexpr double kReadoutTurnDegrees = 1.0;
constexpr double kReadoutOpacity = 0.8;

// The steady clock does not jump when the system time is set, so an animation cannot be cut short
// or restarted by it. Its origin is arbitrary: only differences between two readings mean
// anything.
double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// An elastic ease from 0 to 1, with t in seconds. The sine starts at -1, which cancels the 1
// added; at t = 0.075 the scale first reaches 1, and at t = 0.15 it is 2^-1.5 + 1, about 1.35, so
// a popping ring is for a while larger than its final size.
double RingPopScale(double t) {
    if (t <= 0.0) {
        return 0.0;
    }
    return std::pow(2.0, -10.0 * t) * std::sin((t - 0.075) * 2.0 * kRingPi / 0.3) + 1.0;
}

// Only the red channel is looked at, so a colour of red 0.7 or more gets black text whatever its
// green and blue are.
bool RingReadoutTextIsBlack(const TRGBColor& controls) {
    return controls.red >= 0.7f;
}

// Text sizes and the result are in DIPs, while the points and the spacing are in pixels. Example
// at scale 2: text 60 by 12, anchor (300, 80) left of a centre at x 400, spacing 50. The box is 80
// by 32, its right edge is (300 + 10) / 2 = 155 and its middle is y 40, giving 75 to 155 by 24 to
// 56.
DoubleRect RingReadoutBox(double textWidth, double textHeight, const DoublePoint& centrePixels,
                          const DoublePoint& anchorPixels, double spacingPixels, double scale) {
    const double width = textWidth + 20.0;
    const double height = textHeight + 20.0;
    const double k = scale > 0.0 ? scale : 1.0;
    const double y = anchorPixels.y / k;
    // The box grows away from the ring: leftwards from an anchor left of the centre, otherwise
    // rightwards, also when both have the same x. A fifth of the spacing is given back as overlap
    // towards the ring.
    if (anchorPixels.x < centrePixels.x) {
        const double right = (anchorPixels.x + spacingPixels * 0.2) / k;
        return {right - width, y - height / 2.0, right, y + height / 2.0};
    }
    const double left = (anchorPixels.x - spacingPixels * 0.2) / k;
    return {left, y - height / 2.0, left + width, y + height / 2.0};
}

DoubleRect RingLabelBox(double textWidth, double textHeight, const RingRenderCommon& common) {
    const double k = common.scale > 0.0 ? common.scale : 1.0;
    const double width = textWidth + 20.0;
    const double height = textHeight + 20.0;
    // A free ring holds the label in its middle if the padded width, in pixels, is under the
    // limit. An anchored ring has the dial in its middle, so its label goes beside it however
    // short it is.
    if (!common.anchored && width * k < common.insideLimitPixels) {
        const DoublePoint c{common.centrePixels.x / k, common.centrePixels.y / k};
        return {c.x - width / 2.0, c.y - height / 2.0, c.x + width / 2.0, c.y + height / 2.0};
    }
    return RingReadoutBox(textWidth, textHeight, common.centrePixels, common.readoutAnchor,
                          common.readoutSpacing, k);
}

// The area must have whole-pixel edges, as ReadoutArea returns them, because the casts to integer
// sizes drop fractions. The box may lie anywhere in the area; pixels outside it stay fully
// transparent.
platform::Canvas2DPixelBuffer PaintRingReadoutBox(const DoubleRect& boxPixels,
                                                  const DoublePoint& centrePixels, const TRGBColor& color,
                                                  const DoubleRect& area) {
    platform::Canvas2DPixelBuffer pixels = platform::Canvas2DPixelBuffer::Make(
        static_cast<std::int32_t>(area.Width()), static_cast<std::int32_t>(area.Height()),
        platform::Canvas2DPixelFormat::Bgra8Premultiplied);
    // Each pixel centre turned back by the box's turn lands in the upright box.
    const double a = -kReadoutTurnDegrees * kRingPi / 180.0;
    const double cs = std::cos(a);
    const double sn = std::sin(a);
    for (std::int32_t y = 0; y < pixels.height; ++y) {
        std::uint8_t* row = pixels.Row(y);
        for (std::int32_t x = 0; x < pixels.width; ++x) {
            const double px = area.left + x + 0.5 - centrePixels.x;
            const double py = area.top + y + 0.5 - centrePixels.y;
            const double ux = centrePixels.x + px * cs - py * sn;
            const double uy = centrePixels.y + px * sn + py * cs;
            // Distance to the nearest edge plus a half gives a one-pixel soft edge on each axis: a
            // pixel centre exactly on the edge is covered 0.5, one half a pixel inside 1, one half
            // a pixel outside 0. Without it the one-degree slope would show steps.
            const double cover =
                std::clamp(std::min(ux - boxPixels.left, boxPixels.right - ux) + 0.5, 0.0, 1.0) *
                std::clamp(std::min(uy - boxPixels.top, boxPixels.bottom - uy) + 0.5, 0.0, 1.0);
            const double alpha = cover * kReadoutOpacity;
            std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * 4;
            // Bytes go in blue, green, red, alpha order, and the colour is multiplied by alpha to
            // suit the premultiplied format. A fully covered pixel has alpha 0.8 * 255 = 204, and
            // a red of 1.0 is then also stored as 204.
            p[0] = static_cast<std::uint8_t>(std::lround(static_cast<double>(color.blue) * alpha * 255.0));
            p[1] = static_cast<std::uint8_t>(std::lround(static_cast<double>(color.green) * alpha * 255.0));
            p[2] = static_cast<std::uint8_t>(std::lround(static_cast<double>(color.red) * alpha * 255.0));
            p[3] = static_cast<std::uint8_t>(std::lround(alpha * 255.0));
        }
    }
    return pixels;
}

RadialRingOverlay::RadialRingOverlay(std::shared_ptr<GPUResources> hub, RadialPageEditingMenuConduit* conduit,
                                     std::string shaderFile, std::string shaderName)
    : ViewOverlay(std::move(hub)),
      conduit_(conduit),
      shaderFile_(std::move(shaderFile)),
      shaderName_(std::move(shaderName)) {
    // The first place is a share of the window: 1000 by 800 DIPs gives (230, 240). Without a hub
    // the position keeps its default.
    if (Hub()) {
        const DoubleRect window = Hub()->Display().WindowBounds();
        freePosition_ = {window.Width() * 0.23, window.Height() * 0.30};
    }
    anchorPosition_ = freePosition_;
    // Both elements need the same font settings, since the box is sized from readoutMeasure_ but
    // the text drawn in it is readoutText_.
    for (TextElement* text : {&readoutText_, &readoutMeasure_}) {
        text->SetFontSize(9.0f);
        text->SetFontWeight(400);
    }
}

RadialRingOverlay::~RadialRingOverlay() = default;

// Pixels per DIP, for example 1.5 at 144 dpi. It falls back to 1 for a missing hub or a dpi that
// is not positive, so callers can divide by it without a check.
double RadialRingOverlay::Scale() const {
    const float dpi = Hub() ? Hub()->Display().LogicalDpi() : 96.0f;
    return dpi > 0.0f ? static_cast<double>(dpi) / 96.0 : 1.0;
}

// Limits only the returned copy: freePosition_ keeps its value, so a ring pulled in by a small
// window can go back to its place when the window grows. An empty window would pin every ring to
// the corner, so then the position is returned as it is.
DoublePoint RadialRingOverlay::ClampedFreePosition() const {
    if (!Hub()) {
        return freePosition_;
    }
    const DoubleRect window = Hub()->Display().WindowBounds();
    if (window.Width() <= 0.0 || window.Height() <= 0.0) {
        return freePosition_;
    }
    return {std::clamp(freePosition_.x, 0.0, window.Width()),
            std::clamp(freePosition_.y, 0.0, window.Height())};
}

// ---- Interface thread ----

void RadialRingOverlay::Refresh() {
    UpdateRingState();
    ++publishedCount_;
    RequestRingFrame();
}

void RadialRingOverlay::RequestRingFrame() const {
    // The frame's renderer bounds what a ring changes (ChangedPixels).
    if (Hub()) {
        Hub()->RequestPartialRedraw();
    }
}

// The new navigator takes over the ring's present visibility at once; later changes reach it
// through SetVisible.
void RadialRingOverlay::SetNavigator(std::shared_ptr<ViewOverlay> navigator) {
    navigator_ = std::move(navigator);
    if (navigator_) {
        navigator_->SetVisible(Visible());
    }
}

bool RadialRingOverlay::NavigatorHit(const DoublePoint& point) const {
    return navigator_ && navigator_->Visible() && navigator_->HitTest(point);
}

void RadialRingOverlay::SetVisible(bool visible) {
    if (visible == Visible()) {
        return;
    }
    // The flag has to change before UpdateRingState, because BeginPublish and FillCommon read
    // Visible().
    ViewOverlay::SetVisible(visible);
    UpdateRingState();
    if (navigator_) {
        navigator_->SetVisible(visible);
        navigator_->Layout();
    }
    RequestRingFrame();
}

void RadialRingOverlay::SetFreePosition(const DoublePoint& dips) {
    freePosition_ = dips;
    UpdateRingState();
}

// The hole radius is kept in pixels and the point also as a window-independent offset, so that
// HandleDpiChanged can work out both again in the new DIPs.
void RadialRingOverlay::SetAnchorPosition(const DoublePoint& point, double holeRadiusDips) {
    anchorHolePixels_ = holeRadiusDips * Scale();
    anchorPosition_ = point;
    if (Hub()) {
        anchorOffset_ = Hub()->OffsetPointByWindowBounds(point);
    }
    UpdateRingState();
}

// showTime_ is set before Refresh because FillCommon copies it into the published state. A call
// that changes nothing returns early, which keeps a ring that is already anchored from popping
// again.
void RadialRingOverlay::SetAnchored(bool anchored) {
    if (anchored_.load() == anchored) {
        return;
    }
    anchored_ = anchored;
    showTime_ = NowSeconds();
    Refresh();
}

// Frames run until kPopFrameSeconds, while RenderRing stops scaling at kPopSeconds. The first must
// outlast the second, or the last frame could leave the ring at an in-between size.
bool RadialRingOverlay::IsShowAnimationRunning() const {
    return anchored_.load() && NowSeconds() - showTime_.load() <= kPopFrameSeconds;
}

// The step starts from the drawn centre and is shortened so the centre stays on the render target.
// Example: centre x 950 on a target 1000 wide, moved by 80, gets a step of 50 and ends at 1000.
// The new free position is stored in DIPs.
void RadialRingOverlay::MoveBy(const DoublePoint& deltaPixels) {
    DoublePoint delta = deltaPixels;
    if (Hub()) {
        const std::array<float, 2>& target = Hub()->Display().RenderTargetSize();
        if (target[0] > 0.0f && target[1] > 0.0f) {
            delta.x =
                std::clamp(centrePixels_.x + delta.x, 0.0, static_cast<double>(target[0])) - centrePixels_.x;
            delta.y =
                std::clamp(centrePixels_.y + delta.y, 0.0, static_cast<double>(target[1])) - centrePixels_.y;
        }
    }
    const double scale = Scale();
    freePosition_ = {(centrePixels_.x + delta.x) / scale, (centrePixels_.y + delta.y) / scale};
    Refresh();
}

// Each step is measured from the previous pointer position, not from the press. The conduit is
// told after MoveBy, so the other rings receive the position as limited there.
bool RadialRingOverlay::DragTo(const DoublePoint& point) {
    const double scale = Scale();
    const DoublePoint p{point.x * scale, point.y * scale};
    MoveBy({p.x - lastDragPixels_.x, p.y - lastDragPixels_.y});
    if (conduit_ != nullptr) {
        conduit_->OnRingMoved(freePosition_, this);
    }
    lastDragPixels_ = p;
    return dragging_;
}

// Takes the layout in pixels but stores the frame in DIPs; FillCommon turns the frame back into
// pixels for the renderer.
void RadialRingOverlay::SetLayoutResult(const DoublePoint& centrePixels, double outerRadius,
                                        const DoubleRect& framePixels, std::vector<RingBand> bands) {
    centrePixels_ = centrePixels;
    outerRadius_ = outerRadius;
    bands_ = std::move(bands);
    const double scale = Scale();
    SetFrameDips({framePixels.left / scale, framePixels.top / scale, framePixels.right / scale,
                  framePixels.bottom / scale});
    // The navigator follows the ring (it publishes on the interface thread only).
    if (navigator_ && navigator_->Visible() && Hub() && Hub()->IsInterfaceThread()) {
        navigator_->Layout();
    }
}

void RadialRingOverlay::FillCommon(RingRenderCommon& common) const {
    const DoubleRect& f = GetFrameDips();
    const double scale = Scale();
    common.boundsPixels = {f.left * scale, f.top * scale, f.right * scale, f.bottom * scale};
    common.centrePixels = centrePixels_;
    common.scale = scale;
    common.showTime = showTime_.load();
    common.anchored = anchored_.load();
    common.visible = Visible();
    // Marks the snapshot so RenderRing draws the ring texture anew; it clears the mark once that
    // is done.
    common.dirty = true;
    if (Hub()) {
        common.controls = Hub()->Interface().InterfaceColor();
    }
}

// False means nothing may be published: on any thread but the interface thread, and for a hidden
// ring whose hidden state has already gone out. That state is published once so that the renderer
// learns of it, and showing the ring opens publishing again.
bool RadialRingOverlay::BeginPublish() {
    if (Hub() && !Hub()->IsInterfaceThread()) {
        return false;
    }
    if (!Visible() && hiddenPublished_) {
        return false;
    }
    hiddenPublished_ = !Visible();
    return true;
}

void RadialRingOverlay::EndPublish() {
    ++publishedCount_;
    RequestRingFrame();
}

// The whole disc counts, the hole in its middle included. Squared distances in pixels save the
// root, and a point exactly on the outer radius is a hit.
bool RadialRingOverlay::HitTest(const DoublePoint& point) const {
    if (!Visible()) {
        return false;
    }
    if (NavigatorHit(point)) {
        return true;
    }
    const double scale = Scale();
    const double dx = point.x * scale - centrePixels_.x;
    const double dy = point.y * scale - centrePixels_.y;
    return dx * dx + dy * dy <= outerRadius_ * outerRadius_;
}

bool RadialRingOverlay::HitTestWithSlop(const DoublePoint& point) const {
    const DoubleRect& f = GetFrameDips();
    return Visible() && point.x >= f.left - kSlopDips && point.y >= f.top - kSlopDips &&
           point.x < f.right + kSlopDips && point.y < f.bottom + kSlopDips;
}

// The point is not tested against the ring here, so the caller should do so first: with the ring
// visible, every press is taken. Presses that start nothing, such as a left press on an anchored
// ring or a second pointer during a drag, go to a black-hole consumer.
bool RadialRingOverlay::OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) {
    if (!Visible()) {
        return false;
    }
    if (NavigatorHit(sample.Data.Position)) {
        return navigator_->OnPointerPressed(sample, consumer);
    }
    const PointerSampleData& data = sample.Data;
    if (!dragging_ && data.IsRightButtonPressed && !data.IsLeftButtonPressed &&
        OnSecondaryPress(data.Position)) {
        consumer = BlackHoleEventConsumer::Create(data.PointerId, data.DeviceKind);
        return true;
    }
    if (!dragging_ && !anchored_.load() && data.IsLeftButtonPressed) {
        dragging_ = true;
        dragPointer_ = data.PointerId;
        const double scale = Scale();
        lastDragPixels_ = {data.Position.x * scale, data.Position.y * scale};
        // shared_from_this needs the overlay to be owned by a shared_ptr already; the consumer
        // then holds it for the drag.
        consumer = std::make_shared<OverlayPointerEventConsumer>(shared_from_this(), data.PointerId,
                                                                 data.DeviceKind);
        return true;
    }
    consumer = BlackHoleEventConsumer::Create(data.PointerId, data.DeviceKind);
    return true;
}

// While one pointer drags, moves of the others are refused, so a second finger cannot make the
// ring jump.
bool RadialRingOverlay::OnPointerMoved(const PointerSample& sample, PointerEventConsumerRef&) {
    if (!dragging_ || sample.Data.PointerId != dragPointer_) {
        return false;
    }
    return DragTo(sample.Data.Position);
}

void RadialRingOverlay::EndDrag(PointerEventConsumerRef& consumer) {
    dragging_ = false;
    dragPointer_ = 0;
    consumer = nullptr;
    RequestRedraw();
}

bool RadialRingOverlay::OnPointerReleased(const PointerSample& sample, PointerEventConsumerRef& consumer) {
    if (!dragging_ || sample.Data.PointerId != dragPointer_) {
        return false;
    }
    // The release position may be newer than the last move, so it is applied before the drag ends.
    DragTo(sample.Data.Position);
    EndDrag(consumer);
    return true;
}

bool RadialRingOverlay::OnPointerCanceled(const PointerSample&, PointerEventConsumerRef& consumer) {
    EndDrag(consumer);
    return true;
}

void RadialRingOverlay::GetToolTip(const PointerSample& sample, std::u16string& text, DoubleRect& area) {
    const DoublePoint p = sample.Data.Position;
    if (NavigatorHit(p)) {
        navigator_->GetToolTip(sample, text, area);
        return;
    }
    if (!HitTest(p)) {
        return;
    }
    const double scale = Scale();
    const double distance = std::hypot(p.x * scale - centrePixels_.x, p.y * scale - centrePixels_.y);
    // Bands are compared in pixels and both limits are inclusive, so the first band wins at a
    // shared edge: with bands 40 to 60 and 60 to 80, a distance of 60 gives the text of the first.
    for (const RingBand& band : bands_) {
        if (band.inner <= distance && distance <= band.outer) {
            text = band.text;
            area = {p.x - 5.0, p.y - 5.0, p.x + 5.0, p.y + 5.0};
            return;
        }
    }
    // Reached only on the ring but outside the bands. An anchored ring cannot be dragged, so it
    // gives an empty text instead of the hint; area is left as the caller passed it.
    text = anchored_.load() ? std::u16string() : std::u16string(u"Click and drag to reposition");
}

void RadialRingOverlay::CreateDeviceResources() {
    // Comes before the early return, so a navigator set after the ring's own resources were made
    // still gets its resources on the next call.
    if (navigator_) {
        navigator_->CreateDeviceResources();
    }
    if (!Hub() || created_.load()) {
        return;
    }
    // The device's objects are made outside the overlay mutex (the GL
    // context's lock comes first); one dialog request per device creation
    // when the shader is missing.
    std::shared_ptr<GPUPixelShader> shader = LoadOverlayShader(*Hub(), shaderFile_, shaderName_);
    std::shared_ptr<GPUShaderConstantBuffer> constants =
        GPUShaderConstantBuffer::Create(static_cast<std::int32_t>(ConstantBlockBytes()), Hub()->Device());
    {
        std::lock_guard lock(mutex_);
        readoutText_.SetHub(Hub());
        readoutMeasure_.SetHub(Hub());
        shaderMissing_ = shader == nullptr;
        shader_ = std::move(shader);
        constants_ = std::move(constants);
        ForgetUploadedBlock();
    }
    // Set last, because RenderRing and ChangedPixels take it as the sign that the shader and
    // constants are in place.
    created_ = true;
    ++publishedCount_;
    RequestRedraw();
}

// Swapping the pointers into locals lets the objects be destroyed when the function returns, after
// mutex_ has been released. The raised count makes the ring count as undrawn for the next device.
void RadialRingOverlay::ReleaseDeviceResources() {
    std::shared_ptr<GPUPixelShader> shader;
    std::shared_ptr<GPUShaderConstantBuffer> constants;
    std::shared_ptr<GPUTexture2D> ring;
    std::shared_ptr<GPUTexture2D> box;
    {
        std::lock_guard lock(mutex_);
        created_ = false;
        shader.swap(shader_);
        constants.swap(constants_);
        ring.swap(ringTexture_);
        box.swap(boxTexture_);
        ForgetUploadedBlock();
        ++publishedCount_;
    }
    // Dropped outside the overlay mutex, with the device's text objects.
    readoutText_.ReleaseDeviceResources();
    if (navigator_) {
        navigator_->ReleaseDeviceResources();
    }
}

// An anchored ring must stay over the same spot, so its point is worked out again from the stored
// offset. Its hole of, say, 75 pixels becomes 37.5 DIPs at scale 2, which SetAnchorPosition turns
// back into 75 pixels.
float RadialRingOverlay::HandleDpiChanged() {
    const float scale = ViewOverlay::HandleDpiChanged();
    if (anchored_.load() && Hub()) {
        const DoublePoint back = Hub()->RemoveWindowBoundsOffset(anchorOffset_);
        if (back.x != anchorPosition_.x || back.y != anchorPosition_.y) {
            SetAnchorPosition(back, anchorHolePixels_ / Scale());
        }
    }
    Refresh();
    if (navigator_) {
        navigator_->HandleDpiChanged();
    }
    return scale;
}

bool RadialRingOverlay::ReadyToDraw() const {
    return !shaderMissing_.load();
}

// ---- Render thread ----

bool RadialRingOverlay::NeedsRedraw() const {
    if (Visible() && IsShowAnimationRunning()) {
        return true;
    }
    if (navigator_ && navigator_->Visible() && navigator_->NeedsRedraw()) {
        return true;
    }
    return renderedCount_.load() != publishedCount_.load();
}

void RadialRingOverlay::StepFrame() {
    if (navigator_) {
        navigator_->UpdateRenderState();
        if (navigator_->Visible() && navigator_->NeedsRedraw()) {
            RequestRedraw();
        }
    }
    std::lock_guard lock(mutex_);
    if (TakeSnapshot()) {
        received_ = true;
    }
    // A hidden ring asks for no redraw here; the frame that removes it was requested when it was
    // hidden.
    if (received_.load() && RenderCommon().visible && renderedCount_.load() != publishedCount_.load()) {
        RequestRedraw();
    }
}

void RadialRingOverlay::Render(GPUContext& context) {
    RenderRing(context);
    // The navigator draws whether or not the ring's shader loaded.
    if (navigator_ && navigator_->Visible()) {
        navigator_->UpdateRenderState();
        navigator_->Render(context);
        // RenderRing resets lastDrawn_, so the navigator's pixels can only be added after it. The
        // lock is taken just for that, not while the navigator draws.
        const DoubleRect drawn = NavigatorPixels();
        std::lock_guard lock(mutex_);
        lastDrawn_.Union(drawn);
    }
}

// The caller must have checked navigator_. Edges are rounded outwards with two pixels to spare: a
// frame from 10.3 to 50.2 DIPs at scale 1.5 is 15.45 to 75.3 pixels and gives 13 to 78.
DoubleRect RadialRingOverlay::NavigatorPixels() const {
    const DoubleRect& f = navigator_->GetFrameDips();
    const double scale = Scale();
    return {std::floor(f.left * scale) - 2.0, std::floor(f.top * scale) - 2.0,
            std::ceil(f.right * scale) + 2.0, std::ceil(f.bottom * scale) + 2.0};
}

// Forgets the old place when the ring was left out of a frame, so the next ChangedPixels does not
// report pixels that no longer show it.
void RadialRingOverlay::NoteNotDrawn() {
    std::lock_guard lock(mutex_);
    lastDrawn_ = {};
}

// The result joins the old place with the new one: a ring moved from x 100-300 to 150-350 reports
// 100-350, so what it uncovers is repainted too. No value means no bound can be given, as when
// resources are not made yet or a pop may overshoot the ring's rectangle.
std::optional<DoubleRect> RadialRingOverlay::ChangedPixels(bool drawnNow) {
    DoubleRect changed;
    if (drawnNow && navigator_ && navigator_->Visible()) {
        changed = NavigatorPixels();
    }
    std::lock_guard lock(mutex_);
    if (TakeSnapshot()) {
        received_ = true;
    }
    const RingRenderCommon& common = RenderCommon();
    if (drawnNow && common.visible) {
        if (!created_.load() || (common.anchored && NowSeconds() - common.showTime < kPopFrameSeconds)) {
            return std::nullopt;
        }
        changed.Union(RingTextureRect(common));
        DoubleRect box;
        changed.Union(ReadoutArea(common, box));
    }
    changed.Union(lastDrawn_);
    return changed;
}

// Whole-pixel edges let the texture map one to one onto the target without filtering. Bounds from
// 10.4 to 110.6 give 9 to 112, a texture 103 pixels wide.
DoubleRect RadialRingOverlay::RingTextureRect(const RingRenderCommon& common) {
    const DoubleRect& b = common.boundsPixels;
    if (b.IsEmpty()) {
        return {};
    }
    return {std::floor(b.left) - 1.0, std::floor(b.top) - 1.0, std::ceil(b.right) + 1.0,
            std::ceil(b.bottom) + 1.0};
}

// Callers hold mutex_, since this changes readoutMeasure_. The returned area covers the turned
// box, while boxPixels receives the upright one; both are empty when there is no readout line.
DoubleRect RadialRingOverlay::ReadoutArea(const RingRenderCommon& common, DoubleRect& boxPixels) {
    if (common.readoutLine.empty()) {
        boxPixels = {};
        return {};
    }
    const double scale = common.scale > 0.0 ? common.scale : 1.0;
    // Measured with the widest line, so the box keeps its size while the value changes.
    const DoublePoint centreDips{common.centrePixels.x / scale, common.centrePixels.y / scale};
    readoutMeasure_.SetBounds(
        {centreDips.x - 100.0, centreDips.y - 40.0, centreDips.x + 100.0, centreDips.y + 40.0});
    readoutMeasure_.SetText(common.widestLine.empty() ? common.readoutLine : common.widestLine);
    const DoubleRect layout = readoutMeasure_.GetLayoutRect();
    const DoubleRect box = RingLabelBox(layout.Width(), layout.Height(), common);
    boxPixels = {box.left * scale, box.top * scale, box.right * scale, box.bottom * scale};
    // The box turned by a degree reaches past its upright bounds by a few pixels.
    const double reach = std::ceil(boxPixels.Width() * 0.02 + boxPixels.Height() * 0.02) + 2.0;
    return {std::floor(boxPixels.left - reach), std::floor(boxPixels.top - reach),
            std::ceil(boxPixels.right + reach), std::ceil(boxPixels.bottom + reach)};
}

void RadialRingOverlay::RenderRing(GPUContext& context) {
    std::lock_guard lock(mutex_);
    if (TakeSnapshot()) {
        received_ = true;
    }
    RingRenderCommon& common = RenderCommon();
    lastDrawn_ = {};
    lastReadout_ = {};
    if (!common.visible) {
        // Marking the hidden state as rendered stops NeedsRedraw from asking for frames for a ring
        // that is not shown.
        renderedCount_ = publishedCount_.load();
        ringTexture_.reset();
        return;
    }
    // Leaves renderedCount_ untouched, so the state still counts as undrawn and is drawn once the
    // resources arrive.
    if (!received_.load() || !shader_ || !constants_ || !created_.load() || !Hub()) {
        return;
    }
    const DoubleRect dest = RingTextureRect(common);
    if (dest.IsEmpty()) {
        return;
    }
    // Read once: a state published after this point leaves the two counts different, and so gets a
    // frame of its own.
    const std::uint32_t published = publishedCount_.load();
    const bool upToDate = renderedCount_.load() == published && !common.dirty && !IsShowAnimationRunning();
    renderedCount_ = published;
    const auto width = static_cast<std::uint32_t>(dest.Width());
    const auto height = static_cast<std::uint32_t>(dest.Height());
    const bool sized = ringTexture_ && ringTexture_->Width() == width && ringTexture_->Height() == height;
    if (!sized) {
        ringTexture_ =
            GPUTexture2D::MakeRenderable(width, height, GPUPixelFormat::RGBA8, 1, RGBColorSpace(), Hub());
        ++textureAllocations_;
    }
    if (!ringTexture_) {
        return;
    }
    if (!sized || !upToDate) {
        RenderRingTexture(context, *ringTexture_, dest, *shader_, *constants_);
        common.dirty = false;
    }
    // The composite: unscaled and point-sampled, or popping open about its centre.
    const std::array<float, 2>& target = Hub()->Display().RenderTargetSize();
    DoubleRect drawn = dest;
    bool filter = false;
    const double t = NowSeconds() - common.showTime;
    if (common.anchored && t < kPopSeconds) {
        const double e = RingPopScale(t);
        const DoublePoint c = dest.Center();
        drawn = {c.x - dest.Width() / 2.0 * e, c.y - dest.Height() / 2.0 * e, c.x + dest.Width() / 2.0 * e,
                 c.y + dest.Height() / 2.0 * e};
        filter = true;
    }
    // Nothing is composited when the pop scale is still 0.
    if (!drawn.IsEmpty()) {
        ringTexture_->DrawWholeToRectBlended(drawn, {target[0], target[1]}, context, false, filter);
        ++composites_;
        // A popping ring may reach past its texture's place by its overshoot.
        lastDrawn_.Union({std::floor(drawn.left) - 1.0, std::floor(drawn.top) - 1.0,
                          std::ceil(drawn.right) + 1.0, std::ceil(drawn.bottom) + 1.0});
        lastDrawn_.Union(dest);
    }
    DrawReadout(context, common);
}

RingDrawnReadout RadialRingOverlay::LastDrawnReadout() const {
    std::lock_guard lock(mutex_);
    return lastReadout_;
}

void RadialRingOverlay::DrawReadout(GPUContext& context, const RingRenderCommon& common) {
    if (common.readoutLine.empty() || !Hub()) {
        return;
    }
    const double scale = common.scale > 0.0 ? common.scale : 1.0;
    const float grey = RingReadoutTextIsBlack(common.controls) ? 0.0f : 1.0f;
    // Measured with the widest line, so the box keeps its size while the value changes.
    const DoublePoint centreDips{common.centrePixels.x / scale, common.centrePixels.y / scale};
    readoutText_.SetColor(TRGBColor(grey, grey, grey));
    readoutText_.SetOpacity(1.0f);
    DoubleRect boxPixels;
    const DoubleRect area = ReadoutArea(common, boxPixels);
    const DoubleRect box{boxPixels.left / scale, boxPixels.top / scale, boxPixels.right / scale,
                         boxPixels.bottom / scale};
    lastDrawn_.Union(area);
    const TRGBColor& c = common.controls;
    // Kept for LastDrawnReadout, which copies it under the same mutex and so never sees it half
    // written.
    lastReadout_ = {boxPixels, area, common.centrePixels, c, grey, common.readoutLine, scale};
    if (!boxTexture_ || !(boxTextureArea_ == area) || !(boxTextureBox_ == boxPixels) || common.dirty) {
        boxTexture_ =
            UploadCanvasPixels(PaintRingReadoutBox(boxPixels, common.centrePixels, c, area), context, Hub());
        boxTextureArea_ = area;
        boxTextureBox_ = boxPixels;
    }
    const std::array<float, 2>& target = Hub()->Display().RenderTargetSize();
    if (boxTexture_) {
        boxTexture_->DrawWholeToRectBlended(area, {target[0], target[1]}, context, false, false);
    }
    // The text in the box, 10 DIPs in from its top and sides, turned with it.
    readoutText_.SetBounds({box.left + 10.0, box.top + 10.0, box.right - 10.0, box.bottom - 10.0});
    readoutText_.SetText(common.readoutLine);
    const double a = kReadoutTurnDegrees * kRingPi / 180.0;
    const double cs = std::cos(a);
    const double sn = std::sin(a);
    // The last two terms keep the ring's centre fixed under the turn. They are in DIPs, so the
    // turn has to be applied before the scale to pixels.
    const AffineMatrix turn{cs,
                            sn,
                            -sn,
                            cs,
                            centreDips.x - centreDips.x * cs + centreDips.y * sn,
                            centreDips.y - centreDips.x * sn - centreDips.y * cs};
    readoutText_.Draw(context, turn * AffineMatrix::Scale(scale), {target[0], target[1]});
}

}  // namespace tamborelle
