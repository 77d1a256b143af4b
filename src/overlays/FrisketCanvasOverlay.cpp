// The mask shape overlay: interface-thread layout and edits, render-thread
// drawing from the newest published snapshot.
#include "overlays/FrisketCanvasOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "core/geometry/PointGeometry.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "view/ViewTransform.h"

namespace tamborelle {
namespace {

// Draws the mask shape over the canvas and lets the pointer edit it. The controller's record is
// the source of truth: an edit reads it, changes a copy, writes it back and calls
// HandleFrisketParamsChanged, which reads the record again, works out the layout and the feather
// lever, and publishes a snapshot through handoff_. Render takes the newest snapshot and draws one
// quad with the pixel shader of the shape's kind. Shape geometry is borrowed from the stencil code
// by converting the record to StencilParams and back; the feather lever is worked out here.
constexpr const char* kShaderFiles[8] = {"ShapeOverlayInfiniteLineDX10.cso", "ShapeOverlayLineDX10.cso",
                                         "ShapeOverlayQuadCurveDX10.cso",    "ShapeOverlaySquareDX10.cso",
                                         "ShapeOverlayTriangleDX10.cso",     "ShapeOverlayCircleDX10.cso",
                                         "ShapeOverlayEllipseDX10.cso",      "ShapeOverlayRectDX10.cso"};

// Far enough along the infinite line to lie beyond any target.
constexpr double kFarAlongLine = 1.0e7;

void Put(float (&slot)[2], const DoublePoint& p) {
    slot[0] = static_cast<float>(p.x);
    slot[1] = static_cast<float>(p.y);
}

// The affine map a point of the screen goes through when the page under it
// goes through copy (page pixels), worked out from the images of three points.
AffineMatrix CopyOnScreen(const AffineMatrix& copy, const StencilViewState& view, double scale) {
    // q is in target pixels. Dividing by scale gives the view units ViewToPage takes, and the
    // result is multiplied back: at scale 2, (200, 0) goes in as (100, 0).
    const auto through = [&](const DoublePoint& q) {
        return view.PageToView(copy.TransformPoint(view.ViewToPage(q * (1.0 / scale)))) * scale;
    };
    const DoublePoint o = through({0.0, 0.0});
    const DoublePoint ex = through({1.0, 0.0}) - o;
    const DoublePoint ey = through({0.0, 1.0}) - o;
    // Subtracting the image of the origin leaves the images of the two unit vectors, which are the
    // matrix's linear part; the origin's image is the translation.
    return {ex.x, ex.y, ey.x, ey.y, o.x, o.y};
}

}  // namespace

// Carries over the shape and its visibility. Feather, clip mode and the symmetry switch have no
// place in StencilParams, so the way back needs the original record (FrisketWithShape).
StencilParams ShapeOfFrisket(const FrisketParams& p) {
    StencilParams s;
    s.Angle = p.angle;
    s.CentreX = p.centreX;
    s.CentreY = p.centreY;
    s.Width = p.width;
    s.Height = p.height;
    for (std::size_t i = 0; i < 3; ++i) {
        s.ControlPoints[i] = {p.points[i][0], p.points[i][1]};
    }
    s.Kind = p.kind;
    s.Visible = p.visible ? 1 : 0;
    return s;
}

// p is a copy of the record that receives the shape fields and keeps its feather, clip mode and
// symmetry switch. s.Visible is not copied, so storing an edited shape can't show or hide the
// mask.
FrisketParams FrisketWithShape(FrisketParams p, const StencilParams& s) {
    p.angle = s.Angle;
    p.centreX = s.CentreX;
    p.centreY = s.CentreY;
    p.width = s.Width;
    p.height = s.Height;
    for (std::size_t i = 0; i < 3; ++i) {
        p.points[i][0] = s.ControlPoints[i].x;
        p.points[i][1] = s.ControlPoints[i].y;
    }
    p.kind = s.Kind;
    return p;
}

// The lever runs from a point on the shape along a unit direction, in the layout's coordinates.
// Drawing, hit testing and dragging of the feather handle use this one result, so they agree on
// where the handle is.
FrisketLever ComputeFrisketLever(const FrisketParams& params, const StencilLayout& layout,
                                 const StencilViewState& view) {
    const auto at = [&](StencilHandle h) { return layout.handles[static_cast<std::size_t>(h)]; };
    const DoublePoint centre = at(StencilHandle::Centre);
    const auto unit = [](const DoublePoint& d) {
        const double length = std::sqrt(LengthSquared(d));
        // Points that coincide give no direction; the fallback to (1, 0) avoids dividing by zero.
        return length > 1e-9 ? d * (1.0 / length) : DoublePoint{1.0, 0.0};
    };
    // A quarter turn clockwise on screen (y downwards).
    const auto quarterTurn = [](const DoublePoint& d) { return DoublePoint{-d.y, d.x}; };
    FrisketLever lever;
    DoublePoint direction{1.0, 0.0};
    // A kind outside 0 to 7 is drawn as the nearest valid one, so 9 is handled as 7.
    // BuildFrisketScreenBlock and Render clamp the same way, and the three must stay in step.
    const auto kind = static_cast<StencilKind>(std::clamp(params.kind, 0, 7));
    switch (kind) {
        // The anchor is halfway from the centre to handle A and the lever stands square to the
        // line. With the centre at (0, 0) and A at (100, 0), the anchor is (50, 0) and the lever
        // points to (0, 1), down the screen.
        case StencilKind::InfiniteLine:
            lever.anchor = (centre + at(StencilHandle::A)) * 0.5;
            direction = quarterTurn(unit(at(StencilHandle::A) - centre));
            break;
        case StencilKind::Line:
            lever.anchor = (centre + at(StencilHandle::C)) * 0.5;
            direction = quarterTurn(unit(at(StencilHandle::C) - centre));
            break;
        case StencilKind::QuadraticCurve: {
            const DoublePoint& p0 = layout.points[0];
            const DoublePoint& p1 = layout.points[1];
            const DoublePoint& p2 = layout.points[2];
            // The weights 1/4, 1/2, 1/4 give the quadratic Bezier's point at t = 0.5, where the
            // tangent is parallel to p2 - p0. The direction is square to that chord: for (0, 0),
            // (50, 100), (100, 0) the anchor is (50, 50) and the lever points to (0, -1), up the
            // screen.
            lever.anchor = p0 * 0.25 + p1 * 0.5 + p2 * 0.25;
            direction = unit({(p2 - p0).y, -(p2 - p0).x});
            break;
        }
        case StencilKind::Square:
        case StencilKind::Triangle:
            // The middle of the side from A to B, with the lever pointing away from the centre.
            lever.anchor = (at(StencilHandle::A) + at(StencilHandle::B)) * 0.5;
            direction = unit(lever.anchor - centre);
            break;
        case StencilKind::Circle:
            // Handle A turned a quarter about the centre, which keeps the lever clear of A itself.
            // With the centre at (100, 100) and A at (150, 100), the anchor is (100, 150).
            lever.anchor = centre + quarterTurn(at(StencilHandle::A) - centre);
            direction = unit(lever.anchor - centre);
            break;
        default:  // the ellipse and the rectangle: the middle of the top side
            lever.anchor = (at(StencilHandle::A) + at(StencilHandle::B)) * 0.5;
            direction = unit(lever.anchor - centre);
            break;
    }
    // The full feather range of 0 to 800 spans the lever, which is 800 page pixels long for kinds
    // up to kCurve and 400 for the rest. For a circle at viewScale 0.5 the length is 200, feather
    // 400 puts the handle 100 along, and scale is 4, which turns that 100 back into 400.
    const double length = (params.kind <= FrisketParams::kCurve ? 800.0 : 400.0) * view.viewScale;
    lever.end = lever.anchor + direction * length;
    const double feather = std::clamp(static_cast<double>(params.feather), 0.0, 800.0);
    lever.handle = lever.anchor + direction * (length * feather / 800.0);
    lever.scale = length > 0.0 ? 800.0 / length : 0.0;
    return lever;
}

// The inverse of the handle's placement: projects the point onto the lever, clamps it to the ends
// and scales the distance to feather units. With the anchor at (0, 0), the end at (200, 0) and
// scale 4, the point (50, 30) gives t = 0.25, distance 50 and feather 200.
float FeatherAlongLever(const FrisketLever& lever, const DoublePoint& point) {
    const DoublePoint ab = lever.end - lever.anchor;
    const double length2 = LengthSquared(ab);
    double t = 0.0;
    // A lever with no length would divide by zero below; t then stays 0 and the feather is 0.
    if (std::fabs(ab.x) >= 1e-8 || std::fabs(ab.y) >= 1e-8) {
        t = std::clamp(((point.x - lever.anchor.x) * ab.x + (point.y - lever.anchor.y) * ab.y) / length2, 0.0,
                       1.0);
    }
    const double distance = std::sqrt(length2) * t;
    return static_cast<float>(std::clamp(distance * lever.scale, 0.0, 800.0));
}

// The feather handle: slides along the lever.
class FrisketCanvasFeatherEventConsumer final : public StencilCanvasHandleEventConsumer {
  public:
    // The base is initialised first and gets a copy of the pointer; the move into overlay_ comes
    // after it. The consumer thus keeps the overlay alive during a drag, while the overlay holds
    // the consumer weakly, so they form no cycle.
    FrisketCanvasFeatherEventConsumer(std::shared_ptr<FrisketCanvasOverlay> overlay, std::uint32_t pointerId,
                                      PointerDeviceKind kind, const DoublePoint& handle,
                                      const DoublePoint& pivot)
        : StencilCanvasHandleEventConsumer(overlay, pointerId, kind, handle, pivot),
          overlay_(std::move(overlay)) {}

  protected:
    // Reads the lever afresh at each step, because SetFeather lays the overlay out again and
    // replaces it.
    void ApplyDrag(const DoublePoint& position) override {
        overlay_->SetFeather(FeatherAlongLever(overlay_->Lever(), position + Offset()));
    }

  private:
    std::shared_ptr<FrisketCanvasOverlay> overlay_;
};

// An unknown kind or the present one leaves the record as it is. Otherwise the stencil code
// converts the shape, and the feather, clip mode, symmetry switch and visibility are kept.
FrisketParams FrisketWithKind(const FrisketParams& params, std::int32_t kind) {
    if (kind < FrisketParams::kInfiniteLine || kind > FrisketParams::kRectangle || kind == params.kind) {
        return params;
    }
    return FrisketWithShape(params, StencilWithShape(ShapeOfFrisket(params), kind));
}

// Works from its arguments alone. Layout positions are multiplied by scale to become target
// pixels, and page lengths by viewScale as well.
ShapeOverlayGeometry BuildFrisketScreenBlock(const FrisketParams& params, const StencilLayout& layout,
                                             const StencilViewState& view, const SymmetryParams& symmetry,
                                             double scale, const std::array<double, 2>& targetSize,
                                             bool toolBusy) {
    ShapeOverlayGeometry b;
    const auto handle = [&](StencilHandle h) { return layout.handles[static_cast<std::size_t>(h)] * scale; };
    const DoublePoint centre = handle(StencilHandle::Centre);
    Put(b.centre, centre);
    const auto kind = static_cast<StencilKind>(std::clamp(params.kind, 0, 7));
    std::array<DoublePoint, 5> points{};
    switch (kind) {
        case StencilKind::InfiniteLine: {
            points[0] = handle(StencilHandle::A);
            points[1] = handle(StencilHandle::B);
            const DoublePoint along = points[1] - points[0];
            const double length = std::sqrt(LengthSquared(along));
            // If A and B coincide the line is taken as vertical, so the far points still differ.
            const DoublePoint unit = length > 0.0 ? along * (1.0 / length) : DoublePoint{0.0, 1.0};
            points[2] = centre - unit * kFarAlongLine;
            points[3] = centre + unit * kFarAlongLine;
            break;
        }
        // The curve is drawn from its three control points rather than its handles; the last two
        // slots stay zero.
        case StencilKind::QuadraticCurve:
            for (std::size_t i = 0; i < 3; ++i) {
                points[i] = layout.points[i] * scale;
            }
            break;
        default:
            // The line's handles beyond its ends, then the ends; the corners or
            // the circle's two handles; the box kinds' height handle last.
            points = {handle(StencilHandle::A), handle(StencilHandle::B), handle(StencilHandle::C),
                      handle(StencilHandle::D), handle(StencilHandle::E)};
            break;
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        Put(b.points[i], points[i]);
    }
    // Page pixels to target pixels: at viewScale 0.5 and scale 2, a width of 300 page pixels stays
    // 300.
    const double zoom = view.viewScale * scale;
    b.width = static_cast<float>(static_cast<double>(params.width) * zoom);
    b.height = static_cast<float>(static_cast<double>(params.height) * zoom);
    b.halfSize[0] = b.width * 0.5f;
    b.halfSize[1] = b.height * 0.5f;
    // For these kinds the half sizes are measured on screen from the handles, replacing the
    // record's width and height set above. With A (0, 0), B (200, 0) and C (200, 100) in target
    // pixels they are 100 and 50.
    if (kind == StencilKind::Square || kind == StencilKind::Ellipse || kind == StencilKind::Rectangle) {
        b.halfSize[0] = static_cast<float>(0.5 * std::sqrt(LengthSquared(points[1] - points[0])));
        b.halfSize[1] = static_cast<float>(0.5 * std::sqrt(LengthSquared(points[2] - points[1])));
    }
    b.handleSize = static_cast<float>(layout.handleRadius * scale);
    b.outside = params.clipMode == 1 ? 1.0f : 0.0f;
    b.angle = static_cast<float>(layout.screenAngle);
    b.cosAngle = static_cast<float>(std::cos(layout.screenAngle * kRadiansPerDegree));
    b.sinAngle = static_cast<float>(std::sin(layout.screenAngle * kRadiansPerDegree));
    // The band the paint ramps across, as the view shows the page.
    b.featherPlusOne =
        static_cast<float>(static_cast<double>(std::clamp(params.feather, 0.0f, 800.0f)) * zoom + 1.0);
    b.kind = static_cast<std::int32_t>(kind);
    b.tint[0] = 0.4f;
    b.tint[3] = 0.4f;
    b.opacity = toolBusy ? 0.4f : 0.8f;
    // Without a handle radius the handle colour keeps the block's default, as there are no handles
    // to paint.
    if (layout.handleRadius > 0.0) {
        b.handleColor[1] = 0.46f;
        b.handleColor[2] = 1.0f;
        b.handleColor[3] = 1.0f;
    }
    b.targetSize[0] = static_cast<float>(targetSize[0]);
    b.targetSize[1] = static_cast<float>(targetSize[1]);
    // Copies need both the mask's own switch and the page's symmetry to be on.
    if (params.applySymmetry && symmetry.enabled != 0) {
        SymmetryCopies copies;
        // The mask's angle goes in because the copies' own angles come back with the transforms.
        // At most nine go into the block, and copyCount tells how many entries were filled.
        const int n = std::min(symmetry.BuildTransforms(copies, params.angle), 9);
        b.copyCount = n;
        b.symmetryKind = copies.kind;
        for (int i = 0; i < n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const AffineMatrix t = CopyOnScreen(copies.transforms[k], view, scale);
            const double r = static_cast<double>(copies.angles[k]) * kRadiansPerDegree;
            b.copySin[k] = static_cast<float>(std::sin(r));
            b.copyCos[k] = static_cast<float>(std::cos(r));
            // One output coordinate per row: x' = m11 * x + m21 * y + dx, and the second row gives
            // y' in the same way.
            b.copyRow1[k][0] = static_cast<float>(t.m11);
            b.copyRow1[k][1] = static_cast<float>(t.m21);
            b.copyRow1[k][2] = static_cast<float>(t.dx);
            b.copyRow2[k][0] = static_cast<float>(t.m12);
            b.copyRow2[k][1] = static_cast<float>(t.m22);
            b.copyRow2[k][2] = static_cast<float>(t.dy);
        }
    }
    return b;
}

// Every change of the mask record brings the overlay up to date.
class FrisketCanvasOverlay::Participant final : public FrisketTransformChangeNotificationParticipant {
  public:
    // The overlay owns its participant, so a strong pointer back would keep both alive for good. A
    // change that arrives after the overlay has gone finds the lock empty and does nothing.
    explicit Participant(std::weak_ptr<FrisketCanvasOverlay> overlay) : overlay_(std::move(overlay)) {}
    void FrisketTransformChanged(FrisketTransformChangeNotificationParticipant*, const FrisketParams&,
                                 std::int32_t) override {
        if (const auto overlay = overlay_.lock()) {
            overlay->HandleFrisketParamsChanged();
        }
    }

  private:
    std::weak_ptr<FrisketCanvasOverlay> overlay_;
};

std::shared_ptr<FrisketCanvasOverlay> FrisketCanvasOverlay::Make(
    std::shared_ptr<GPUResources> hub, std::shared_ptr<FrisketOverlayController> controller, int viewId) {
    std::shared_ptr<FrisketCanvasOverlay> overlay(
        new FrisketCanvasOverlay(std::move(hub), std::move(controller), viewId));
    // The participant needs a weak pointer to the overlay, which exists only once a shared_ptr
    // owns it, so registration happens here and not in the constructor. The controller must not be
    // null. The first refresh then fills the layout and publishes without waiting for a change.
    overlay->participant_ = std::make_shared<Participant>(overlay);
    overlay->controller_->AddFrisketParticipant(overlay->participant_);
    overlay->HandleFrisketParamsChanged();
    return overlay;
}

FrisketCanvasOverlay::FrisketCanvasOverlay(std::shared_ptr<GPUResources> hub,
                                           std::shared_ptr<FrisketOverlayController> controller, int viewId)
    : CanvasFrisketOverlay(std::move(hub)), controller_(std::move(controller)), viewId_(viewId) {}

FrisketCanvasOverlay::~FrisketCanvasOverlay() {
    // Null if construction stopped before Make set it. The shared controller_ is still alive here,
    // since members are destroyed after this body.
    if (participant_) {
        controller_->RemoveFrisketParticipant(participant_.get());
    }
}

// False without a hub or below feature level 10_0. The shape is then neither drawn nor open to
// presses, as IsShapeShown asks here too.
bool FrisketCanvasOverlay::DrawableOnThisGPU() const {
    const auto& hub = Hub();
    return hub && static_cast<std::uint32_t>(hub->Capabilities().FeatureLevel()) >=
                      static_cast<std::uint32_t>(GPUFeatureLevel::Level10_0);
}

bool FrisketCanvasOverlay::IsShapeShown() const {
    return Visible() && DrawableOnThisGPU() && params_.visible;
}

bool FrisketCanvasOverlay::EditingEnabled() const {
    return controller_->FrisketEditingEnabled();
}

void FrisketCanvasOverlay::OnCanvasGeometryChanged(const ViewTransform& view) {
    // targetSize_ goes into the view state, so it must be current before this call.
    view_ = ShapeViewStateOf(view, targetSize_);
    HandleFrisketParamsChanged();
}

// view_.dpi counts 96 for scale 1, so a scale of 1.5 stores 144. The base is told first because
// the refresh publishes with Scale().
void FrisketCanvasOverlay::DpiChanged(float scale) {
    ViewOverlay::DpiChanged(scale);
    view_.dpi = 96.0f * scale;
    HandleFrisketParamsChanged();
}

// The base stores the rectangle first, since the refresh reads it back through OverlayRect().
void FrisketCanvasOverlay::SetOverlayRect(const DoubleRect& rect) {
    ViewOverlay::SetOverlayRect(rect);
    HandleFrisketParamsChanged();
}

void FrisketCanvasOverlay::CurrentPageDidChange() {
    HandleFrisketParamsChanged();
}

// The one path by which a change reaches the screen, and safe to repeat because it rebuilds
// everything from the record. The order matters: the layout needs the record, the lever needs the
// layout, and Publish needs both as well as the visibility. Calls off the interface thread return
// at once, as these members are that thread's and are not locked here.
void FrisketCanvasOverlay::HandleFrisketParamsChanged() {
    const auto& hub = Hub();
    if (hub && !hub->IsInterfaceThread()) {
        return;
    }
    params_ = controller_->ReadFrisketParams();
    touchHandles_ = controller_->TouchHandles();
    // The overlay shows while the record does, unless hidden on the canvas.
    const bool shown = params_.visible && controller_->FrisketShownOnCanvas();
    if (Visible() != shown) {
        ViewOverlay::SetVisible(shown);
    }
    // An overlay without a rectangle gets an empty layout, and Publish marks its snapshot not
    // visible.
    layout_ = OverlayRect().IsEmpty()
                  ? StencilLayout{}
                  : ComputeStencilLayout(ShapeOfFrisket(params_), view_, touchHandles_, !EditingEnabled());
    lever_ = ComputeFrisketLever(params_, layout_, view_);
    Publish();
    BumpChangeCounter();
    RequestRedraw();
}

// Dimming changes the published block, so a shown overlay is published again. A hidden one just
// keeps the flag, which the next Publish reads.
void FrisketCanvasOverlay::SetDimmedForStroke(bool dimmed) {
    if (dimmedForStroke_ == dimmed) {
        return;
    }
    dimmedForStroke_ = dimmed;
    if (Visible()) {
        HandleFrisketParamsChanged();
    }
}

void FrisketCanvasOverlay::Publish() {
    const bool shown = Visible() && params_.visible;
    const SymmetryParams symmetry =
        params_.applySymmetry ? controller_->ReadSymmetryParams() : SymmetryParams{};
    // The builder captures locals by reference, so it has to run before Publish returns. It copies
    // what drawing needs into the state, and the render thread reads that instead of the live
    // members.
    handoff_.Publish(shown, [&] {
        RenderState state;
        state.kind = params_.kind;
        state.visible = shown && !OverlayRect().IsEmpty();
        if (state.visible) {
            const double s = Scale();
            // Until a target size is set, the rectangle's right and bottom edges in pixels stand
            // in for it, measured from the origin: a right edge of 800 at scale 1.5 gives 1200.
            const double width = targetSize_[0] > 0.0 ? targetSize_[0] : OverlayRect().right * s;
            const double height = targetSize_[1] > 0.0 ? targetSize_[1] : OverlayRect().bottom * s;
            state.block = BuildFrisketScreenBlock(params_, layout_, view_, symmetry, s, {width, height},
                                                  dimmedForStroke_);
            // The feather handle, drawn with the others (register 25.xy).
            if (layout_.handleRadius > 0.0) {
                Put(state.block.unused25, lever_.handle * s);
            }
        }
        return state;
    });
}

void FrisketCanvasOverlay::Update() {
    handoff_.Take();
}

bool FrisketCanvasOverlay::NeedsRedraw() const {
    return handoff_.RedrawWanted();
}

// Cheap to call each frame, as Render does: constants_ is made last and marks the work as done. If
// its creation gives null, the next call tries again.
void FrisketCanvasOverlay::CreateDeviceResources() {
    const auto& hub = Hub();
    if (!hub || constants_) {
        return;
    }
    for (std::size_t kind = 0; kind < shaders_.size(); ++kind) {
        // The shader's index is the shape's kind, so the order of kShaderFiles must follow the
        // kind numbers.
        shaders_[kind] =
            GPUPixelShader::MakeFromFile(hub->Device(), hub->ShaderFileLoader(), kShaderFiles[kind],
                                         "Mask shape", GPUPixelShader::Build::AtFirstUse);
    }
    // A new buffer holds none of the bytes sent before. Without the reset, an unchanged block
    // would be taken as already uploaded.
    upload_.Reset();
    constants_ = GPUShaderConstantBuffer::Create(static_cast<std::int32_t>(ShapeOverlayGeometry::kBytes),
                                                 hub->Device());
}

void FrisketCanvasOverlay::ReleaseDeviceResources() {
    shaders_ = {};
    constants_.reset();
    // The snapshot was already taken, so it is offered again and the counter bumped to get the
    // shape drawn once the device is back.
    handoff_.Republish();
    BumpChangeCounter();
}

void FrisketCanvasOverlay::Render(GPUContext& context) {
    // The newest published state: nothing else may have taken it this frame.
    handoff_.Take();
    const RenderState& drawn = handoff_.Drawn();
    if (!Visible() || !DrawableOnThisGPU() || !drawn.visible) {
        return;
    }
    CreateDeviceResources();
    const auto& shader = shaders_[static_cast<std::size_t>(std::clamp(drawn.kind, 0, 7))];
    if (!constants_ || !shader || !shader->IsLoaded()) {
        return;
    }
    // An idle frame uploads nothing: the block goes up only when its bytes change.
    upload_.Upload(drawn.block, [&](const ShapeOverlayGeometry& block) {
        constants_->SetContents(&block, sizeof block, context);
    });
    const std::array<double, 2> target{static_cast<double>(drawn.block.targetSize[0]),
                                       static_cast<double>(drawn.block.targetSize[1])};
    // The quad covers the whole target; the pixel shader finds the shape within it from the block.
    DrawShapeQuad(*Hub(), context, *shader, *constants_, 0, {0.0, 0.0, target[0], target[1]}, target);
}

bool FrisketCanvasOverlay::OnFeatherHandle(const DoublePoint& point) const {
    // As far as a shape handle is hit from (stencil/StencilModel).
    const double radius = (touchHandles_ ? 0.188976384 : 0.094488196) * 96.0;
    return LengthSquared(point - lever_.handle) <= radius * radius;
}

// Presses are refused while a canvas manipulation moves the shape, so two gestures can't edit the
// record at once.
bool FrisketCanvasOverlay::HitTestPress(const PointerSample& sample) {
    return IsShapeShown() && EditingEnabled() && !gestureActive_ &&
           (OnFeatherHandle(sample.Data.Position) ||
            HitStencilHandle(ShapeOfFrisket(params_), layout_, sample.Data.Position, touchHandles_)
                .has_value());
}

bool FrisketCanvasOverlay::HitTestHover(const PointerSample& sample) {
    return IsShapeShown() && EditingEnabled() && !gestureActive_ &&
           OnAHandleDisc(layout_, sample.Data.Position);
}

bool FrisketCanvasOverlay::OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) {
    if (!HitTestPress(sample)) {
        return false;
    }
    auto self = std::static_pointer_cast<FrisketCanvasOverlay>(shared_from_this());
    // The feather handle is tried before the shape's handles, so it wins where they overlap.
    // Without the left button the press goes on to the stencil code.
    if (OnFeatherHandle(sample.Data.Position) && sample.Data.IsLeftButtonPressed) {
        const DoublePoint centre = layout_.handles[static_cast<std::size_t>(StencilHandle::Centre)];
        consumer = std::make_shared<FrisketCanvasFeatherEventConsumer>(
            self, sample.Data.PointerId, sample.Data.DeviceKind, lever_.handle, centre);
        // OnPressed gets a second reference, so whatever it assigns there leaves the caller's
        // consumer as set here.
        PointerEventConsumerRef next = consumer;
        consumer->OnPressed(sample, next);
        handleConsumer_ = consumer;
        return true;
    }
    const bool taken = PressOnStencil(self, sample, true, touchHandles_, consumer);
    if (taken) {
        handleConsumer_ = consumer;
    }
    return taken;
}

bool FrisketCanvasOverlay::IsInteracting() const {
    // The weak pointer is empty once the consumer is gone, and the cast gives null for a consumer
    // of another type; both count as not dragging.
    const auto consumer = std::dynamic_pointer_cast<StencilCanvasHandleEventConsumer>(handleConsumer_.lock());
    return gestureActive_ || (consumer && consumer->IsDragging());
}

void FrisketCanvasOverlay::OnCanvasManipulationStarted(const platform::ManipulationUpdate&) {
    params_ = controller_->ReadFrisketParams();
    gestureActive_ = true;
}

bool FrisketCanvasOverlay::OnCanvasManipulationUpdated(const platform::ManipulationUpdate& update) {
    if (!gestureActive_) {
        return false;
    }
    // The delta is applied to the record as last stored, so the steps add up without a start shape
    // being kept.
    StoreStencilParams(StencilWithManipulation(ReadStencilParams(), view_, update.delta));
    return true;
}

void FrisketCanvasOverlay::OnCanvasManipulationCompleted(const platform::ManipulationUpdate&) {
    gestureActive_ = false;
    HandleFrisketParamsChanged();
}

// Visibility is changed in the record, and the refresh then brings the overlay's own flag into
// line with it.
void FrisketCanvasOverlay::ShowFrisket(bool visible) {
    FrisketParams params = controller_->ReadFrisketParams();
    params.visible = visible;
    controller_->WriteFrisketParams(params);
    HandleFrisketParamsChanged();
}

void FrisketCanvasOverlay::SetFeather(float feather) {
    FrisketParams params = controller_->ReadFrisketParams();
    params.feather = std::clamp(feather, 0.0f, 800.0f);
    controller_->WriteFrisketParams(params);
    HandleFrisketParamsChanged();
}

StencilParams FrisketCanvasOverlay::ReadStencilParams() {
    return ShapeOfFrisket(controller_->ReadFrisketParams());
}

void FrisketCanvasOverlay::StoreStencilParams(const StencilParams& shape) {
    // The record is read again just before writing, so the feather, clip mode and visibility it
    // holds now survive the shape edit.
    controller_->WriteFrisketParams(FrisketWithShape(controller_->ReadFrisketParams(), shape));
    HandleFrisketParamsChanged();
}

}  // namespace tamborelle
