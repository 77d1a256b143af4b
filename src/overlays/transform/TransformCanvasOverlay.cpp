/*
 * Turns pointer input over the transform frame into changes of the shared model, and the model's
 * state into a frame for the render thread. A press is hit-tested against layout_ and answered
 * with a consumer, which converts later positions to page pixels and feeds the model; pinches and
 * taps go to the model directly. Model, view and visibility changes end in Publish, which
 * recomputes layout_ and hands a self-contained snapshot through handoff_. Render works from that
 * snapshot and creates its GPU objects when first needed. Input handling relies on layout_ and
 * view_ being those of the latest Publish.
 */
#include "overlays/transform/TransformCanvasOverlay.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUCapabilities.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {

namespace {

constexpr const char* kRotateIconFile = "imageassets/NewFlatIcons/SmallRotate.png";

// Separates fingers from pens and mice: off the handles, a finger press is left to the tool while
// other devices move the content.
bool IsTouchContact(PointerDeviceKind kind) {
    return kind == PointerDeviceKind::TouchScreen || kind == PointerDeviceKind::OtherTouch;
}

// What every handle and move consumer shares: the gesture begins when it is
// made and is folded into the model when it goes; the overlay and the model are
// held weakly, and a closed model (the transform ended meanwhile) is left alone.
class TransformGestureConsumer : public PointerEventConsumer {
  public:
    // The base constructor runs before the derived bodies, so the gesture is already open when
    // they read the layout and the composed angle.
    TransformGestureConsumer(const std::shared_ptr<TransformCanvasOverlay>& overlay)
        : overlay_(overlay), model_(overlay->Model()) {
        if (const auto model = model_.lock()) {
            model->BeginGesture();
        }
    }
    // Tying the commit to destruction gives release, cancel and lost capture the same ending, as
    // each of them just drops the consumer.
    ~TransformGestureConsumer() override {
        if (const auto model = model_.lock(); model && !model->Closed()) {
            model->CommitGesture();
        }
    }
    // A copy would commit a second time for a single BeginGesture.
    TransformGestureConsumer(const TransformGestureConsumer&) = delete;
    TransformGestureConsumer& operator=(const TransformGestureConsumer&) = delete;

    bool IsStrokeConsumer() const override { return false; }
    // Seeds the positions without calling Update, so a press alone leaves the content where it is.
    // MoveConsumer needs last_ set here, because its first step is measured from it.
    bool OnPressed(const PointerSample& sample, PointerEventConsumerRef&) override {
        last_ = sample.Data.Position;
        shift_ = sample.Shift;
        active_ = true;
        if (const auto overlay = overlay_.lock()) {
            current_ = overlay->ToPage(last_);
        }
        return true;
    }
    bool OnMoved(const PointerSample& sample, PointerEventConsumerRef&) override {
        // Must be stored before Follow, since Update reads Shift(); pressing or releasing the key
        // during a scale or a turn counts from the next sample.
        shift_ = sample.Shift;
        Follow(sample.Data.Position);
        active_ = true;
        return true;
    }
    // The newest sample is enough, because Update works either from the press or from Last(). With
    // Last() at x = 8 and samples at 10, 14 and 20, a free move makes one step of 12.
    bool OnMovedBatch(const PointerSamples& samples, PointerEventConsumerRef& next) override {
        return samples.empty() || OnMoved(samples.back(), next);
    }
    bool OnReleased(const PointerSample& sample, PointerEventConsumerRef& next) override {
        shift_ = sample.Shift;
        // The release position still counts, so the final stretch of the drag is applied before
        // the consumer is dropped.
        Follow(sample.Data.Position);
        next = nullptr;
        active_ = false;
        return true;
    }
    bool OnHoverMoved(const PointerSample&, PointerEventConsumerRef& next) override { return End(next); }
    bool OnCanceled(const PointerSample&, PointerEventConsumerRef& next) override { return End(next); }
    bool OnCaptureLost(const PointerSample&, PointerEventConsumerRef& next) override { return End(next); }
    bool OnExited(const PointerSample&, PointerEventConsumerRef& next) override { return End(next); }
    void OnViewChanged(int viewId) override {
        const auto overlay = overlay_.lock();
        if (overlay && overlay->ViewId() == viewId) {
            ViewChanged(*overlay);
        }
    }
    // Gives the pointer position in page pixels while the gesture is active; otherwise point is
    // left untouched and the answer is false.
    bool GetFocusPoint(DoublePoint& point) override {
        if (active_) {
            point = current_;
        }
        return active_;
    }

  protected:
    // The pointer at p (DIPs); the model changes through the gesture delta or the move.
    virtual void Update(TransformCanvasOverlay& overlay, TransformModel& model, const DoublePoint& p) = 0;
    // The view moved under a still pointer: the last update again, in the new view.
    virtual void ViewChanged(TransformCanvasOverlay&) { Follow(last_); }

    // Does nothing once the overlay or the model is gone or the model is closed. Update has to run
    // before last_ is overwritten: MoveConsumer subtracts Last() from p, and the other order would
    // make every step zero.
    void Follow(const DoublePoint& p) {
        const auto overlay = overlay_.lock();
        const auto model = model_.lock();
        if (!overlay || !model || model->Closed()) {
            return;
        }
        Update(*overlay, *model, p);
        last_ = p;
        current_ = overlay->ToPage(p);
    }
    bool Shift() const { return shift_; }
    const DoublePoint& Last() const { return last_; }
    const DoublePoint& Current() const { return current_; }
    void SetCurrent(const DoublePoint& page) { current_ = page; }

  private:
    // Unlike OnReleased, this ignores the position of the ending sample; the model keeps what the
    // earlier moves gave it.
    bool End(PointerEventConsumerRef& next) {
        next = nullptr;
        active_ = false;
        return false;
    }

    std::weak_ptr<TransformCanvasOverlay> overlay_;
    std::weak_ptr<TransformModel> model_;
    DoublePoint last_;
    // The page point under last_ as the view stood at the last update. After a view change,
    // comparing it with a fresh ToPage(last_) tells how far the page slid under the pointer.
    DoublePoint current_;
    bool shift_ = false;
    bool active_ = false;
};

// Keeps the frame's geometry from the moment of the press and computes the whole delta from it at
// each update, so steps never add up and a skipped sample loses nothing.
class ScaleFromCornerConsumer final : public TransformGestureConsumer {
  public:
    ScaleFromCornerConsumer(const std::shared_ptr<TransformCanvasOverlay>& overlay, int corner,
                            const DoublePoint& press)
        : TransformGestureConsumer(overlay), corner_(corner) {
        const TransformLayout& layout = overlay->FrameLayout();
        const auto at = [&](int i) { return overlay->ToPage(layout.corners[static_cast<std::size_t>(i)]); };
        P_ = at(corner);
        // The two neighbours of the dragged corner, wrapping round: corner 3 takes corners 0 and
        // 2.
        Q_ = at((corner + 1) % 4);
        R_ = at((corner + 3) % 4);
        C_ = overlay->ToPage(layout.centre);
        // The distance in DIPs between the press and the exact corner, taken off each later
        // position so the corner does not jump to the pointer. With the corner at (100, 50) and a
        // press at (103, 52), a pointer at (113, 62) puts the corner at (110, 60).
        grab_ = press - layout.corners[static_cast<std::size_t>(corner)];
        rho_ = overlay->Model()->Composed().angle;
        mirrored_ = overlay->View().Mirrored();
    }

  protected:
    void Update(TransformCanvasOverlay& overlay, TransformModel& model, const DoublePoint& p) override {
        const TransformDelta d = CornerDragDelta(corner_, P_, Q_, R_, C_, overlay.ToPage(p - grab_), rho_,
                                                 mirrored_, Shift() || model.ConstrainProportions());
        model.SetGestureDelta(d.translation, d.scale, 0);
    }

  private:
    int corner_;
    DoublePoint P_, Q_, R_, C_, grab_;
    double rho_ = 0;
    bool mirrored_ = false;
};

// Works like the corner gesture, from the press geometry and a grab offset, but needs just the
// dragged side's handle and the one facing it.
class ScaleFromSideConsumer final : public TransformGestureConsumer {
  public:
    ScaleFromSideConsumer(const std::shared_ptr<TransformCanvasOverlay>& overlay, int side,
                          const DoublePoint& press)
        : TransformGestureConsumer(overlay), side_(side) {
        const TransformLayout& layout = overlay->FrameLayout();
        H_ = overlay->ToPage(layout.sides[static_cast<std::size_t>(side)]);
        // Two steps round the four sides is the facing one: side 3 gives side 1.
        O_ = overlay->ToPage(layout.sides[static_cast<std::size_t>((side + 2) % 4)]);
        grab_ = press - layout.sides[static_cast<std::size_t>(side)];
        rho_ = overlay->Model()->Composed().angle;
        mirrored_ = overlay->View().Mirrored();
    }

  protected:
    void Update(TransformCanvasOverlay& overlay, TransformModel& model, const DoublePoint& p) override {
        const TransformDelta d = SideDragDelta(side_, H_, O_, overlay.ToPage(p - grab_), rho_, mirrored_,
                                               Shift() || model.ConstrainProportions());
        model.SetGestureDelta(d.translation, d.scale, 0);
    }

  private:
    int side_;
    DoublePoint H_, O_, grab_;
    double rho_ = 0;
    bool mirrored_ = false;
};

// Measures the pointer's angle about the centre in page space, at the press and now. Because the
// difference of the two counts, no grab offset is needed. Translation and scale stay neutral in
// the delta.
class RotationConsumer final : public TransformGestureConsumer {
  public:
    RotationConsumer(const std::shared_ptr<TransformCanvasOverlay>& overlay, const DoublePoint& press)
        : TransformGestureConsumer(overlay) {
        C_ = overlay->ToPage(overlay->FrameLayout().centre);
        r0_ = overlay->Model()->Composed().angle;
        a0_ = TransformHandleAngle(C_, overlay->ToPage(press));
    }

  protected:
    void Update(TransformCanvasOverlay& overlay, TransformModel& model, const DoublePoint& p) override {
        const double delta =
            RotationDragDelta(a0_, TransformHandleAngle(C_, overlay.ToPage(p)), r0_, Shift());
        model.SetGestureDelta({}, {1, 1}, delta);
    }

  private:
    DoublePoint C_;
    double r0_ = 0;
    double a0_ = 0;
};

// Moves in steps from the last position through TranslateBy, where the handle gestures replace one
// total delta. Shift is read at the press alone; changing it later neither starts nor ends an axis
// lock.
class MoveConsumer final : public TransformGestureConsumer {
  public:
    MoveConsumer(const std::shared_ptr<TransformCanvasOverlay>& overlay, const PointerSample& press)
        : TransformGestureConsumer(overlay), press_(press.Data.Position), free_(!press.Shift) {}

  protected:
    void Update(TransformCanvasOverlay& overlay, TransformModel& model, const DoublePoint& p) override {
        if (!free_ && !lockHorizontal_ && !lockVertical_) {
            const DoublePoint d = p - press_;
            // 100 is the square of 10 DIPs. An offset of (8, 5) gives 89 and waits; (9, 6) gives
            // 117 and locks horizontally, as 9 is the larger part.
            if (LengthSquared(d) <= 100.0 || d.x == d.y) {
                return;  // no move until the axis is known
            }
            (std::fabs(d.x) >= std::fabs(d.y) ? lockHorizontal_ : lockVertical_) = true;
        }
        // Follow advances Last() even while the axis is undecided, so the waiting distance is not
        // made up. Going from (8, 5) to (9, 6) moves the content by (1, 0). The lock acts on view
        // axes, before the conversion to page pixels.
        DoublePoint m = p - Last();
        if (lockHorizontal_) {
            m.y = 0;
        }
        if (lockVertical_) {
            m.x = 0;
        }
        if (m.x != 0.0 || m.y != 0.0) {
            model.TranslateBy(overlay.ViewDeltaToPage(m));
        }
    }
    // The content stays under the pointer while the view moves.
    void ViewChanged(TransformCanvasOverlay& overlay) override {
        // Ends the wait for an axis, while an axis already chosen stays locked for later steps.
        // The base version would not do here: Follow(last_) would yield a step of zero.
        free_ = true;
        const auto model = overlay.Model();
        const DoublePoint now = overlay.ToPage(Last());
        if (model && !model->Closed() && now != Current()) {
            // If the page point under the still pointer goes from (200, 100) to (200, 130), the
            // content moves by (0, 30). This shift ignores the axis lock.
            model->TranslateBy(now - Current());
        }
        // Makes the next view change count from here rather than adding this shift again.
        SetCurrent(now);
    }

  private:
    DoublePoint press_;
    bool free_;
    bool lockHorizontal_ = false;
    bool lockVertical_ = false;
};

}  // namespace

// Registering as a listener needs a shared pointer to the finished object, which a constructor
// cannot supply, hence the factory. SetVisible comes before Publish because Publish reads
// Visible().
std::shared_ptr<TransformCanvasOverlay> TransformCanvasOverlay::Make(std::shared_ptr<GPUResources> hub,
                                                                     std::shared_ptr<TransformModel> model,
                                                                     int viewId,
                                                                     std::function<bool()> largeTargets) {
    std::shared_ptr<TransformCanvasOverlay> overlay(
        new TransformCanvasOverlay(std::move(hub), std::move(model), viewId, std::move(largeTargets)));
    if (overlay->model_) {
        overlay->model_->AddListener(overlay);
    }
    if (overlay->Hub()) {
        try {
            overlay->rotateIcon_ = overlay->Hub()->GetImageTexture(kRotateIconFile, true, false);
        } catch (...) {
            // Without its picture the rotation handles are hit all the same, only not drawn.
            platform::DebugOutput::Write(std::string("transform: no picture ") + kRotateIconFile + "\n");
        }
    }
    overlay->SetVisible(true);
    overlay->Publish();
    return overlay;
}

TransformCanvasOverlay::TransformCanvasOverlay(std::shared_ptr<GPUResources> hub,
                                               std::shared_ptr<TransformModel> model, int viewId,
                                               std::function<bool()> largeTargets)
    : CanvasTransformOverlay(std::move(hub)),
      model_(std::move(model)),
      viewId_(viewId),
      largeTargets_(std::move(largeTargets)) {}

TransformCanvasOverlay::~TransformCanvasOverlay() = default;

// Subtracting the image of the origin cancels the view's offset and leaves scale, turn and mirror.
// If page = 2 * view + (50, 30), a delta of (3, 4) becomes (56, 38) - (50, 30) = (6, 8).
DoublePoint TransformCanvasOverlay::ViewDeltaToPage(const DoublePoint& delta) const {
    return ToPage(delta) - ToPage({0, 0});
}

void TransformCanvasOverlay::Refresh() {
    Publish();
}

void TransformCanvasOverlay::SetOverlayRect(const DoubleRect& rect) {
    ViewOverlay::SetOverlayRect(rect);
    Publish();
}

void TransformCanvasOverlay::OnCanvasGeometryChanged(const ViewTransform& view) {
    // Stored first, because Publish lays out the frame with view_ and ToPage converts with it.
    view_ = view;
    Publish();
}

// Publishing after hiding hands over a state with visible false, so the render thread stops
// drawing the frame.
void TransformCanvasOverlay::CurrentPageDidChange() {
    SetVisible(false);
    Publish();
}

// The one place where layout_ is computed. Hit tests and new consumers read the same layout_ that
// the snapshot is built from, so handles are hit where they are drawn.
void TransformCanvasOverlay::Publish() {
    if (!model_) {
        return;
    }
    // An empty largeTargets_ means normal size; calling it without the check would throw.
    const bool large = largeTargets_ && largeTargets_();
    layout_ = ComputeTransformLayout(model_->Composed(), model_->ContentBounds(), view_, large, true);
    const bool shown = Visible() && !model_->Closed() && layout_.valid;
    // The lambda captures locals by reference, so it must not be kept beyond this call. When
    // nothing is shown, the state keeps its defaults.
    handoff_.Publish(shown, [&] {
        RenderState state;
        state.visible = shown;
        if (shown) {
            state.block = BuildTransformConstants(layout_, view_, model_->Interacting(),
                                                  static_cast<std::int32_t>(view_.ViewSizePixels().width),
                                                  static_cast<std::int32_t>(view_.ViewSizePixels().height));
            state.quad = TransformQuadPixels(layout_, view_);
            const double scale = static_cast<double>(view_.Scale());
            for (std::size_t i = 0; i < 4; ++i) {
                const DoublePoint c = view_.ViewToDevice().TransformPoint(layout_.rotations[i]);
                // Centres a square icon on each handle in target pixels. With a half size of 12
                // and a scale of 1.5, a centre at (300, 200) gives the rectangle (282, 182) to
                // (318, 218).
                const double half = layout_.rotationHalf * scale;
                state.rotationIcons[i] = {c.x - half, c.y - half, c.x + half, c.y + half};
            }
        }
        return state;
    });
    // Announced after the handoff, so a redraw set off by it finds the new state.
    BumpChangeCounter();
    RequestRedraw();
}

// The right and bottom edges are excluded, so a rectangle of zero width or height is never hit.
bool TransformCanvasOverlay::HitTest(const DoublePoint& point) const {
    const DoubleRect& r = OverlayRect();
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

// Refuses a new press while the model is interacting. Handles accept every device; elsewhere
// inside the rectangle touch is turned away.
bool TransformCanvasOverlay::HitTestPress(const PointerSample& sample) {
    if (!Visible() || !IsTransforming() || IsInteracting() || !HitTest(sample.Data.Position)) {
        return false;
    }
    if (HitTransformHandle(layout_, sample.Data.Position).kind != TransformHandleKind::None) {
        return true;
    }
    return !IsTouchContact(sample.Data.DeviceKind);
}

bool TransformCanvasOverlay::HitTestHover(const PointerSample& sample) {
    return Visible() && IsTransforming() && HitTest(sample.Data.Position);
}

bool TransformCanvasOverlay::OnPointerPressed(const PointerSample& sample,
                                              PointerEventConsumerRef& consumer) {
    if (!Visible() || !IsTransforming()) {
        return false;
    }
    // Returning true claims a press without the left button, and no gesture is opened on the
    // model.
    if (!sample.Data.IsLeftButtonPressed) {
        consumer = BlackHoleEventConsumer::Create(sample.Data.PointerId, sample.Data.DeviceKind);
        return true;
    }
    // Requires the overlay to be owned by a shared pointer, which Make ensures. Consumers keep a
    // weak reference, so a drag does not prolong the overlay's life.
    const auto self = std::static_pointer_cast<TransformCanvasOverlay>(shared_from_this());
    const DoublePoint press = sample.Data.Position;
    const TransformHandleHit hit = HitTransformHandle(layout_, press);
    std::shared_ptr<PointerEventConsumer> made;
    switch (hit.kind) {
        case TransformHandleKind::Side:
            made = std::make_shared<ScaleFromSideConsumer>(self, hit.index, press);
            break;
        case TransformHandleKind::Corner:
            made = std::make_shared<ScaleFromCornerConsumer>(self, hit.index, press);
            break;
        case TransformHandleKind::Rotation:
            made = std::make_shared<RotationConsumer>(self, press);
            break;
        case TransformHandleKind::None:
            if (IsTouchContact(sample.Data.DeviceKind)) {
                // Returns before a consumer is built, since building one would already begin a
                // gesture.
                return false;  // the tool pans
            }
            made = std::make_shared<MoveConsumer>(self, sample);
            break;
    }
    consumer = made;
    // The new consumer is installed first because OnPressed receives the same reference as its
    // next consumer; made keeps the object alive during the call.
    made->OnPressed(sample, consumer);
    return true;
}

// Shared gate for pinches and taps, closed while the model reports an interaction such as a handle
// drag.
bool TransformCanvasOverlay::WantsGestures() const {
    return Visible() && IsTransforming() && !IsInteracting();
}

DoublePoint TransformCanvasOverlay::PinchTranslation(const platform::ManipulationUpdate& update) const {
    return ViewDeltaToPage({update.cumulative.translationX, update.cumulative.translationY});
}

// A mirrored view reverses the sense of turning: 20 degrees on screen are -20 on the page.
double TransformCanvasOverlay::PinchRotation(const platform::ManipulationUpdate& update) const {
    return view_.Mirrored() ? -update.cumulative.rotation : update.cumulative.rotation;
}

void TransformCanvasOverlay::OnCanvasManipulationStarted(const platform::ManipulationUpdate&) {
    if (WantsGestures()) {
        model_->BeginPinch();
    }
}

bool TransformCanvasOverlay::OnCanvasManipulationUpdated(const platform::ManipulationUpdate& update) {
    if (!WantsGestures()) {
        return false;
    }
    model_->UpdatePinch(PinchTranslation(update), update.cumulative.scale, PinchRotation(update));
    return true;
}

void TransformCanvasOverlay::OnCanvasManipulationCompleted(const platform::ManipulationUpdate& update) {
    if (WantsGestures()) {
        model_->CompletePinch(PinchTranslation(update), update.cumulative.scale, PinchRotation(update));
    }
}

bool TransformCanvasOverlay::HitTestTap(const PointerSample& sample) {
    return WantsGestures() && HitTest(sample.Data.Position);
}

bool TransformCanvasOverlay::OnCanvasTapped(const PointerSample& sample, int) {
    if (!WantsGestures()) {
        return false;
    }
    // The corners go to page space with the tap, because the nudge is applied in page pixels. A
    // zero nudge changes nothing, yet the tap is still claimed.
    std::array<DoublePoint, 4> corners{};
    for (std::size_t i = 0; i < 4; ++i) {
        corners[i] = ToPage(layout_.corners[i]);
    }
    const DoublePoint nudge = TransformTapNudge(corners, ToPage(sample.Data.Position));
    if (nudge.x != 0.0 || nudge.y != 0.0) {
        model_->TranslateBy(nudge);
    }
    return true;
}

void TransformCanvasOverlay::CreateDeviceResources() {
    // Made as the first frame is drawn, on the render thread, whose GL context is current.
}

void TransformCanvasOverlay::MakeDeviceResources() {
    const auto& hub = Hub();
    // constants_ doubles as the sign that everything is made. It is assigned last, so if its
    // creation fails the next Render tries again.
    if (!hub || constants_) {
        return;
    }
    shader_ = GPUPixelShader::MakeFromFile(hub->Device(), hub->ShaderFileLoader(), "QuadOverlayDX10.cso",
                                           "Transform frame", GPUPixelShader::Build::AtFirstUse);
    constants_ =
        GPUShaderConstantBuffer::Create(static_cast<std::int32_t>(sizeof(TransformConstants)), hub->Device());
    // A new buffer does not hold the bytes remembered in uploaded_, so the next frame must upload.
    uploadedValid_ = false;
}

// Dropping constants_ lets the next visible Render rebuild the shader and the buffer. The rotation
// picture is kept.
void TransformCanvasOverlay::ReleaseDeviceResources() {
    shader_.reset();
    constants_.reset();
    uploadedValid_ = false;
    handoff_.Republish();
    BumpChangeCounter();
}

void TransformCanvasOverlay::Update() {
    handoff_.Take();
}

bool TransformCanvasOverlay::NeedsRedraw() const {
    return handoff_.RedrawWanted();
}

void TransformCanvasOverlay::Render(GPUContext& context) {
    handoff_.Take();
    const RenderState& drawn = handoff_.Drawn();
    if (!Visible() || !drawn.visible) {
        return;
    }
    MakeDeviceResources();
    // A shader that is not loaded yet skips this frame, icons included.
    if (!constants_ || !shader_ || !shader_->IsLoaded()) {
        return;
    }
    // uploaded_ means something only while uploadedValid_ is set. The comparison is bytewise, so
    // any differing byte in the block causes an upload.
    if (!uploadedValid_ || std::memcmp(&uploaded_, &drawn.block, sizeof uploaded_) != 0) {
        constants_->SetContents(&drawn.block, sizeof drawn.block, context);
        uploaded_ = drawn.block;
        uploadedValid_ = true;
        ++uploads_;
    }
    // The size comes from the snapshot and not from view_, which the publishing side may already
    // have changed.
    const std::array<double, 2> target{static_cast<double>(drawn.block.targetSize[0]),
                                       static_cast<double>(drawn.block.targetSize[1])};
    DrawShapeQuad(*Hub(), context, *shader_, *constants_, 0, drawn.quad, target);
    // Drawn after the quad so the icons blend over the frame. The texture is acquired before it is
    // asked for, and a missing one leaves the frame without icons.
    if (rotateIcon_) {
        rotateIcon_->AcquireGPUTextureOn(context, Hub());
        if (const std::shared_ptr<GPUTexture2D> texture = rotateIcon_->GetGPUTexture()) {
            for (const DoubleRect& rect : drawn.rotationIcons) {
                texture->DrawWholeToRectBlended(rect, {target[0], target[1]}, context, false, true);
            }
        }
    }
}

}  // namespace tamborelle
