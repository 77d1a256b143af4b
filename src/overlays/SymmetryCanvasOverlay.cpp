// The symmetry axes overlay: interface-thread layout, hit tests and edits,
// render-thread drawing of the newest published axes.
#include "overlays/SymmetryCanvasOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/geometry/PointGeometry.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "view/ViewTransform.h"

namespace tamborelle {
namespace {

// Axis lines reach this far (view pixels) from the centre before clipping.
constexpr double kAxisReach = 10000.0;
constexpr double kDipsPerMm = 96.0 / 25.4;
// The centre's hit radius and the axes' tolerance, view pixels.
constexpr double kTouchRadius = 0.188976384 * 96.0;
constexpr double kPenRadius = 0.094488196 * 96.0;
constexpr double kPenAxisTolerance = 1.5;

bool IsTouch(PointerDeviceKind device) {
    return device == PointerDeviceKind::TouchScreen || device == PointerDeviceKind::OtherTouch;
}

// The part of a to b inside rect (Liang-Barsky); false when none is.
bool ClipSegment(DoublePoint& a, DoublePoint& b, const DoubleRect& rect) {
    const DoublePoint d = b - a;
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[4] = {-d.x, d.x, -d.y, d.y};
    const double q[4] = {a.x - rect.left, rect.right - a.x, a.y - rect.top, rect.bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return false;
        }
    }
    const DoublePoint from = a;
    a = from + d * t0;
    b = from + d * t1;
    return true;
}

double DistanceToLine(const DoublePoint& p, const DoublePoint& a, const DoublePoint& b) {
    const DoublePoint d = b - a;
    const double length = std::sqrt(LengthSquared(d));
    if (length < 1e-9) {
        return std::sqrt(LengthSquared(p - a));
    }
    return std::fabs(d.x * (p.y - a.y) - d.y * (p.x - a.x)) / length;
}

double DistanceToSegment(const DoublePoint& p, const DoublePoint& a, const DoublePoint& b) {
    return std::sqrt(LengthSquared(p - ClosestPointOnSegment(p, a, b)));
}

// The page direction of a screen angle's worth of turn from "up": 0 points up
// (-y), angles grow clockwise on the page (y downwards).
DoublePoint PageDirection(double degrees) {
    const double r = degrees * kRadiansPerDegree;
    return {std::sin(r), -std::cos(r)};
}

void PutAxisPoint(float (&slot)[2], const DoublePoint& p) {
    slot[0] = static_cast<float>(p.x);
    slot[1] = static_cast<float>(p.y);
}

}  // namespace

// The drag consumers: the record seen as a stencil's centre and angle.
class SymmetryCanvasHandleEventConsumer : public StencilCanvasHandleEventConsumer {
  public:
    SymmetryCanvasHandleEventConsumer(std::shared_ptr<SymmetryCanvasOverlay> overlay, std::uint32_t pointerId,
                                      PointerDeviceKind kind, const DoublePoint& handle)
        : StencilCanvasHandleEventConsumer(overlay, pointerId, kind, handle, overlay->Axes().centre) {}
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override {
        bound_ = false;
        return StencilCanvasHandleEventConsumer::OnReleased(sample, next);
    }
    // A lost capture and a pointer that left end here too.
    bool OnCanceled(const PointerSample& sample, PointerEventConsumerRef& next) override {
        bound_ = false;
        return StencilCanvasHandleEventConsumer::OnCanceled(sample, next);
    }
    // The contact still drags the axes (whoever keeps the consumer after it ended).
    bool Bound() const { return bound_; }

  private:
    bool bound_ = true;
};

// The centre handle: moves the symmetry centre, held to the page.
class SymmetryCanvasTranslateEventConsumer final : public SymmetryCanvasHandleEventConsumer {
  public:
    using SymmetryCanvasHandleEventConsumer::SymmetryCanvasHandleEventConsumer;

  protected:
    void ApplyDrag(const DoublePoint& position) override {
        const StencilViewState view = Host().StencilView();
        StencilParams p = Host().ReadStencilParams();
        const DoublePoint to = view.ViewToPage(position + Offset());
        p.CentreX = static_cast<float>(std::clamp(to.x, 0.0, std::max(0.0, view.pageWidth - 1)));
        p.CentreY = static_cast<float>(std::clamp(to.y, 0.0, std::max(0.0, view.pageHeight - 1)));
        Store(p);
    }
};

// An axis: turns the axes about the centre with the pointer, on screen.
class SymmetryCanvasRotateEventConsumer final : public SymmetryCanvasHandleEventConsumer {
  public:
    using SymmetryCanvasHandleEventConsumer::SymmetryCanvasHandleEventConsumer;

  protected:
    void ApplyDrag(const DoublePoint& position) override {
        const StencilViewState view = Host().StencilView();
        StencilParams p = Host().ReadStencilParams();
        const double d = DraggedScreenAngle(position);
        p.Angle = static_cast<float>(NormalizeAngleDegrees((view.mirrored ? 360.0 - d : d) - view.rotation));
        Store(p);
    }
};

int SymmetryArmCount(const SymmetryParams& params) {
    if (params.kind == SymmetryParams::kRotational) {
        return std::clamp(params.rotationalCopyCount, 1, SymmetryParams::kMaxRotationalCount);
    }
    if (params.kind == SymmetryParams::kSnowflake) {
        return std::clamp(params.snowflakeCount, 2, 5);
    }
    return 0;
}

SymmetryAxes BuildSymmetryAxes(const SymmetryParams& params, const StencilViewState& view,
                               const DoubleRect& rect, double scale, double handleHalfSize, float alpha,
                               const std::array<double, 2>& targetSize) {
    SymmetryAxes axes;
    const DoublePoint centrePage = params.Center();
    axes.centre = view.PageToView(centrePage);
    axes.handleHalfSize = handleHalfSize;
    axes.segmentsOnly = params.kind == SymmetryParams::kSnowflake;
    // The reach in page pixels that gives kAxisReach view pixels.
    const double reach = kAxisReach / std::max(view.viewScale, 1e-6);
    const double angle = static_cast<double>(params.angle);
    struct Line {
        DoublePoint a, b;  // page pixels
        bool gap;
    };
    std::array<Line, SymmetryAxes::kMaxLines> lines{};
    int n = 0;
    const auto through = [&](double degrees, bool gap) {
        const DoublePoint d = PageDirection(degrees) * reach;
        lines[static_cast<std::size_t>(n++)] = {centrePage - d, centrePage + d, gap};
    };
    switch (params.kind) {
        case SymmetryParams::kHorizontal:  // mirrored left and right: the vertical line
            through(angle, false);
            break;
        case SymmetryParams::kVertical:  // mirrored top and bottom: the horizontal line
            through(angle + 90.0, false);
            break;
        case SymmetryParams::kMirrorBoth:
            through(angle + 90.0, false);
            through(angle, true);
            break;
        case SymmetryParams::kRotational:
        case SymmetryParams::kSnowflake: {
            const int arms = SymmetryArmCount(params);
            const float step = 360.0f / static_cast<float>(arms);
            float offset = 0.0f;
            for (int i = 0; i < arms; ++i) {
                lines[static_cast<std::size_t>(n++)] = {
                    centrePage + PageDirection(angle + static_cast<double>(offset)) * reach, centrePage,
                    false};
                offset += step;
            }
            break;
        }
        default:
            break;
    }
    const float t = std::clamp(alpha, 0.0f, 1.0f);
    for (int i = 0; i < n; ++i) {
        const Line& line = lines[static_cast<std::size_t>(i)];
        SymmetryAxisLine& out = axes.lines[static_cast<std::size_t>(i)];
        out.withGap = line.gap;
        out.endA = view.PageToView(line.a);
        out.endB = view.PageToView(line.b);
        out.onScreen = ClipSegment(out.endA, out.endB, rect);
        SymmetryAxisConstants& k = out.block;
        k.color[0] = k.color[1] = k.color[2] = t * 0.5f;
        k.color[3] = t;
        k.targetSize[0] = static_cast<float>(targetSize[0]);
        k.targetSize[1] = static_cast<float>(targetSize[1]);
        PutAxisPoint(k.centre, axes.centre * scale);
        PutAxisPoint(k.endA, out.endA * scale);
        PutAxisPoint(k.endB, out.endB * scale);
        k.handleHalfSize = static_cast<float>(handleHalfSize * scale);
    }
    axes.count = n;
    return axes;
}

SymmetryHit HitSymmetryAxes(const SymmetryAxes& axes, const DoublePoint& point, PointerDeviceKind device) {
    const bool touch = IsTouch(device);
    const double radius = touch ? kTouchRadius : kPenRadius;
    if (LengthSquared(point - axes.centre) <= radius * radius) {
        return SymmetryHit::Centre;
    }
    const double tolerance = touch ? kTouchRadius * 0.5 : kPenAxisTolerance;
    for (int i = 0; i < axes.count; ++i) {
        const SymmetryAxisLine& line = axes.lines[static_cast<std::size_t>(i)];
        if (!line.onScreen) {
            continue;
        }
        const double d = axes.segmentsOnly ? DistanceToSegment(point, line.endA, line.endB)
                                           : DistanceToLine(point, line.endA, line.endB);
        if (d < tolerance) {
            return SymmetryHit::Axis;
        }
    }
    return SymmetryHit::None;
}

// Every change of the symmetry record brings the overlay up to date.
class SymmetryCanvasOverlay::Participant final : public SymmetryTransformChangeNotificationParticipant {
  public:
    explicit Participant(std::weak_ptr<SymmetryCanvasOverlay> overlay) : overlay_(std::move(overlay)) {}
    void SymmetryTransformChanged(SymmetryTransformChangeNotificationParticipant*, const SymmetryParams&,
                                  std::int32_t) override {
        if (const auto overlay = overlay_.lock()) {
            overlay->HandleSymmetryParamsChanged();
        }
    }

  private:
    std::weak_ptr<SymmetryCanvasOverlay> overlay_;
};

std::shared_ptr<SymmetryCanvasOverlay> SymmetryCanvasOverlay::Make(
    std::shared_ptr<GPUResources> hub, std::shared_ptr<SymmetryOverlayController> controller, int viewId) {
    std::shared_ptr<SymmetryCanvasOverlay> overlay(
        new SymmetryCanvasOverlay(std::move(hub), std::move(controller), viewId));
    overlay->participant_ = std::make_shared<Participant>(overlay);
    overlay->controller_->AddSymmetryParticipant(overlay->participant_);
    overlay->HandleSymmetryParamsChanged();
    return overlay;
}

SymmetryCanvasOverlay::SymmetryCanvasOverlay(std::shared_ptr<GPUResources> hub,
                                             std::shared_ptr<SymmetryOverlayController> controller,
                                             int viewId)
    : ViewOverlay(std::move(hub)), controller_(std::move(controller)), viewId_(viewId) {}

SymmetryCanvasOverlay::~SymmetryCanvasOverlay() {
    if (participant_) {
        controller_->RemoveSymmetryParticipant(participant_.get());
    }
}

bool SymmetryCanvasOverlay::DrawableOnThisGPU() const {
    const auto& hub = Hub();
    return hub && static_cast<std::uint32_t>(hub->Capabilities().FeatureLevel()) >=
                      static_cast<std::uint32_t>(GPUFeatureLevel::Level10_0);
}

bool SymmetryCanvasOverlay::AxesShown() const {
    return Visible() && DrawableOnThisGPU() && params_.enabled != 0;
}

bool SymmetryCanvasOverlay::Editable() const {
    return AxesShown() && controller_->AxesEditingEnabled() && !gestureActive_;
}

void SymmetryCanvasOverlay::OnCanvasGeometryChanged(const ViewTransform& view) {
    view_ = ShapeViewStateOf(view, targetSize_);
    HandleSymmetryParamsChanged();
}

void SymmetryCanvasOverlay::DpiChanged(float scale) {
    ViewOverlay::DpiChanged(scale);
    view_.dpi = 96.0f * scale;
    HandleSymmetryParamsChanged();
}

void SymmetryCanvasOverlay::SetOverlayRect(const DoubleRect& rect) {
    ViewOverlay::SetOverlayRect(rect);
    HandleSymmetryParamsChanged();
}

void SymmetryCanvasOverlay::CurrentPageDidChange() {
    HandleSymmetryParamsChanged();
}

void SymmetryCanvasOverlay::HandleSymmetryParamsChanged() {
    const auto& hub = Hub();
    if (hub && !hub->IsInterfaceThread()) {
        return;
    }
    params_ = controller_->ReadSymmetryParams();
    const bool shown = params_.enabled != 0 && controller_->AxesShown();
    if (Visible() != shown) {
        ViewOverlay::SetVisible(shown);
    }
    const double handleMm = controller_->TouchHandles() ? 2.1 : 1.0;
    const double handleHalf = controller_->AxesEditingEnabled() ? handleMm * kDipsPerMm : 0.0;
    const DoubleRect& rect = OverlayRect();
    const double s = Scale();
    const double width = targetSize_[0] > 0.0 ? targetSize_[0] : rect.right * s;
    const double height = targetSize_[1] > 0.0 ? targetSize_[1] : rect.bottom * s;
    axes_ = rect.IsEmpty() ? SymmetryAxes{}
                           : BuildSymmetryAxes(params_, view_, rect, s, handleHalf,
                                               fadedForStroke_ ? 0.3f : 1.0f, {width, height});
    Publish();
    BumpChangeCounter();
    RequestRedraw();
}

void SymmetryCanvasOverlay::SetDimmedForStroke(bool dimmed) {
    if (fadedForStroke_ == dimmed) {
        return;
    }
    fadedForStroke_ = dimmed;
    if (Visible()) {
        HandleSymmetryParamsChanged();
    }
}

void SymmetryCanvasOverlay::Publish() {
    const bool shown = Visible() && params_.enabled != 0;
    handoff_.Publish(shown, [&] {
        RenderState state;
        state.visible = shown && !OverlayRect().IsEmpty();
        if (state.visible) {
            state.axes = axes_;
        }
        return state;
    });
}

void SymmetryCanvasOverlay::Update() {
    handoff_.Take();
}

bool SymmetryCanvasOverlay::NeedsRedraw() const {
    return handoff_.RedrawWanted();
}

void SymmetryCanvasOverlay::CreateDeviceResources() {
    const auto& hub = Hub();
    if (!hub || circleShader_) {
        return;
    }
    circleShader_ = GPUPixelShader::MakeFromFile(hub->Device(), hub->ShaderFileLoader(),
                                                 "DashedHairlineWithCircleDX10PS.cso", "Symmetry axes",
                                                 GPUPixelShader::Build::AtFirstUse);
    gapShader_ = GPUPixelShader::MakeFromFile(hub->Device(), hub->ShaderFileLoader(),
                                              "DashedHairlineWithGapDX10PS.cso", "Symmetry axes",
                                              GPUPixelShader::Build::AtFirstUse);
    uploadedValid_.fill(false);
}

void SymmetryCanvasOverlay::ReleaseDeviceResources() {
    circleShader_.reset();
    gapShader_.reset();
    constants_ = {};
    uploadedValid_.fill(false);
    handoff_.Republish();
    BumpChangeCounter();
}

void SymmetryCanvasOverlay::Render(GPUContext& context) {
    handoff_.Take();
    const RenderState& drawn = handoff_.Drawn();
    if (!Visible() || !DrawableOnThisGPU() || !drawn.visible) {
        return;
    }
    CreateDeviceResources();
    if (!circleShader_ || !circleShader_->IsLoaded() || !gapShader_ || !gapShader_->IsLoaded()) {
        return;
    }
    const SymmetryAxes& axes = drawn.axes;
    for (int i = 0; i < axes.count; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        const SymmetryAxisLine& line = axes.lines[slot];
        if (!line.onScreen) {
            continue;
        }
        if (!constants_[slot]) {
            constants_[slot] = GPUShaderConstantBuffer::Create(
                static_cast<std::int32_t>(sizeof(SymmetryAxisConstants)), Hub()->Device());
            uploadedValid_[slot] = false;
        }
        if (!constants_[slot]) {
            continue;
        }
        // An idle frame uploads nothing: a block goes up only when its bytes change.
        if (!uploadedValid_[slot] || std::memcmp(&uploaded_[slot], &line.block, sizeof line.block) != 0) {
            constants_[slot]->SetContents(&line.block, sizeof line.block, context);
            uploaded_[slot] = line.block;
            uploadedValid_[slot] = true;
            ++uploads_;
        }
        const std::array<double, 2> target{static_cast<double>(line.block.targetSize[0]),
                                           static_cast<double>(line.block.targetSize[1])};
        // The quad round the line and the handle's ring, two pixels to spare.
        const double m = static_cast<double>(line.block.handleHalfSize) + 3.0;
        const double ax = line.block.endA[0], ay = line.block.endA[1];
        const double bx = line.block.endB[0], by = line.block.endB[1];
        const double cx = line.block.centre[0], cy = line.block.centre[1];
        DoubleRect bounds{std::min({ax, bx, cx - m}) - 2.0, std::min({ay, by, cy - m}) - 2.0,
                          std::max({ax, bx, cx + m}) + 2.0, std::max({ay, by, cy + m}) + 2.0};
        bounds.left = std::max(bounds.left, 0.0);
        bounds.top = std::max(bounds.top, 0.0);
        bounds.right = std::min(bounds.right, target[0]);
        bounds.bottom = std::min(bounds.bottom, target[1]);
        if (bounds.IsEmpty()) {
            continue;
        }
        DrawShapeQuad(*Hub(), context, line.withGap ? *gapShader_ : *circleShader_, *constants_[slot], 0,
                      bounds, target);
    }
}

bool SymmetryCanvasOverlay::HitTestPress(const PointerSample& sample) {
    return Editable() &&
           HitSymmetryAxes(axes_, sample.Data.Position, sample.Data.DeviceKind) != SymmetryHit::None;
}

bool SymmetryCanvasOverlay::HitTestHover(const PointerSample& sample) {
    return HitTestPress(sample);
}

bool SymmetryCanvasOverlay::OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) {
    if (!Editable()) {
        return false;
    }
    const SymmetryHit hit = HitSymmetryAxes(axes_, sample.Data.Position, sample.Data.DeviceKind);
    if (hit == SymmetryHit::None) {
        return false;
    }
    // A second pointer while one drags the axes, or a press without the left
    // button, is swallowed.
    if (!sample.Data.IsLeftButtonPressed || IsInteracting()) {
        consumer = BlackHoleEventConsumer::Create(sample.Data.PointerId, sample.Data.DeviceKind);
    } else {
        auto self = std::static_pointer_cast<SymmetryCanvasOverlay>(shared_from_this());
        params_ = controller_->ReadSymmetryParams();
        if (hit == SymmetryHit::Centre) {
            consumer = std::make_shared<SymmetryCanvasTranslateEventConsumer>(
                self, sample.Data.PointerId, sample.Data.DeviceKind, axes_.centre);
        } else {
            consumer = std::make_shared<SymmetryCanvasRotateEventConsumer>(
                self, sample.Data.PointerId, sample.Data.DeviceKind, sample.Data.Position);
        }
        handleConsumer_ = consumer;
    }
    PointerEventConsumerRef next = consumer;
    consumer->OnPressed(sample, next);
    return true;
}

bool SymmetryCanvasOverlay::IsInteracting() const {
    if (gestureActive_) {
        return true;
    }
    const auto consumer =
        std::dynamic_pointer_cast<SymmetryCanvasHandleEventConsumer>(handleConsumer_.lock());
    return consumer && consumer->Bound();
}

void SymmetryCanvasOverlay::OnCanvasManipulationStarted(const platform::ManipulationUpdate&) {
    params_ = controller_->ReadSymmetryParams();
    gestureActive_ = true;
}

bool SymmetryCanvasOverlay::OnCanvasManipulationUpdated(const platform::ManipulationUpdate& update) {
    if (!gestureActive_) {
        return false;
    }
    // The pinch's scale has no meaning for the axes.
    platform::ManipulationTransform delta = update.delta;
    delta.scale = 1.0;
    StoreStencilParams(StencilWithManipulation(ReadStencilParams(), view_, delta));
    return true;
}

void SymmetryCanvasOverlay::OnCanvasManipulationCompleted(const platform::ManipulationUpdate&) {
    gestureActive_ = false;
    HandleSymmetryParamsChanged();
}

StencilParams SymmetryCanvasOverlay::ReadStencilParams() {
    const SymmetryParams p = controller_->ReadSymmetryParams();
    StencilParams s;
    s.Kind = static_cast<std::int32_t>(StencilKind::InfiniteLine);
    s.CentreX = p.centerX;
    s.CentreY = p.centerY;
    s.Angle = p.angle;
    return s;
}

void SymmetryCanvasOverlay::StoreStencilParams(const StencilParams& shape) {
    SymmetryParams p = controller_->ReadSymmetryParams();
    p.centerX = shape.CentreX;
    p.centerY = shape.CentreY;
    p.angle = shape.Angle;
    controller_->WriteSymmetryParams(p, participant_.get());
    HandleSymmetryParamsChanged();
}

}  // namespace tamborelle
