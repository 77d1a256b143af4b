// The paper placement overlay: the manipulation's arithmetic and the
// interface-thread snapshots, and the render-thread preview of the newest one.
#include "overlays/PaperTextureCanvasOverlay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "brushes/PaperTexture.h"
#include "core/geometry/PointGeometry.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureDrawState.h"
#include "platform/threading/Dispatcher.h"
#include "view/ViewTransform.h"

namespace tamborelle {

namespace {

constexpr float kLeastPaperScale = 0.25f;
constexpr float kMostPaperScale = 4.0f;

// Page to paper as painting reads it, before the division by the tile's size.
DoublePoint TurnedIntoPaper(const DoublePoint& page, double degrees) {
    // Gives x' = x cos - y sin and y' = x sin + y cos, so at 90 degrees the page point (1, 0)
    // becomes (0, 1). BuildPaperPreviewBlocks multiplies the same turn into its matrix; change
    // both together, or the preview no longer lies where PlacePaper puts the paper.
    const double r = degrees * kRadiansPerDegree;
    const double c = std::cos(r);
    const double s = std::sin(r);
    return {page.x * c - page.y * s, page.x * s + page.y * c};
}

}  // namespace

// Scale and rotation are settled first, because the offsets are solved from them. With a 100 texel
// wide image, scale 1, no rotation and offset 0.2, dragging from page x 10 to 40 gives dx = 0.1 -
// 0.4 = -0.3; the sum -0.1 wraps to 0.9.
PaperParams PlacePaper(const PaperParams& start, const PaperManipulation& manipulation, int imageWidth,
                       int imageHeight) {
    PaperParams placed = start;
    // Both sizes are divisors below, so zero or negative ones count as 1.
    const double w = std::max(1, imageWidth);
    const double h = std::max(1, imageHeight);
    const double startScale = std::max(static_cast<double>(start.Scale), 1e-4);
    // A scale that is zero, negative, infinite or NaN counts as no scaling, and a twist that is
    // not finite as no turn, so neither reaches the stored parameters.
    const double grown =
        std::isfinite(manipulation.scale) && manipulation.scale > 0.0 ? manipulation.scale : 1.0;
    const double twist = std::isfinite(manipulation.twistDegrees) ? manipulation.twistDegrees : 0.0;
    // The clamped scale, not the requested one, enters the offsets below. From scale 3 a spread of
    // 2 asks for 6 and gets 4, and the point under the fingers still holds because the offsets are
    // worked out for 4.
    placed.Scale = std::clamp(static_cast<float>(startScale * grown), kLeastPaperScale, kMostPaperScale);
    // An unturned, unscaled manipulation keeps the stored values exactly.
    placed.Rotation =
        twist == 0.0
            ? start.Rotation
            : PaperParams::WrapRotation(static_cast<float>(static_cast<double>(start.Rotation) - twist));
    // Puts back the exact stored scale, so a pure move or turn neither rounds nor clamps it.
    if (grown == 1.0) {
        placed.Scale = start.Scale;
    }
    // The paper point under the centre at the start, and where the new placement
    // would put that point without offsets: the offsets make up the difference.
    const DoublePoint before = TurnedIntoPaper(manipulation.startPage, static_cast<double>(start.Rotation));
    // Uses the rotation already placed and the centre's present page point, so moving, turning and
    // scaling together are made up for by one offset.
    const DoublePoint after = TurnedIntoPaper(manipulation.nowPage, static_cast<double>(placed.Rotation));
    const double scale = static_cast<double>(placed.Scale);
    const double dx = before.x / (w * startScale) - after.x / (w * scale);
    const double dy = before.y / (h * startScale) - after.y / (h * scale);
    // The difference is in tiles, the unit of the offsets, because both terms were divided by
    // image size times scale. Whole tiles drop out in the wrap, which changes nothing visible on a
    // repeating paper.
    placed.OffsetX =
        dx == 0.0 ? start.OffsetX
                  : PaperParams::WrapOffset(static_cast<float>(static_cast<double>(start.OffsetX) + dx));
    placed.OffsetY =
        dy == 0.0 ? start.OffsetY
                  : PaperParams::WrapOffset(static_cast<float>(static_cast<double>(start.OffsetY) + dy));
    return placed;
}

void BuildPaperPreviewBlocks(const PaperParams& paper, int imageWidth, int imageHeight,
                             const StencilViewState& view, double scale,
                             const std::array<double, 2>& targetSize, PaperPreviewConstants& preview,
                             PaperPreviewTransformConstants& transform) {
    // ShapeBlockUpload compares blocks byte by byte, so whatever is not assigned below has to
    // start from the same defaults in each build.
    preview = PaperPreviewConstants{};
    transform = PaperPreviewTransformConstants{};
    preview.imageSize[0] = static_cast<float>(std::max(1, imageWidth));
    preview.imageSize[1] = static_cast<float>(std::max(1, imageHeight));
    preview.offsets[0] = paper.OffsetX;
    preview.offsets[1] = paper.OffsetY;
    preview.nativeTargetSize[0] = static_cast<float>(targetSize[0]);
    preview.nativeTargetSize[1] = static_cast<float>(targetSize[1]);
    // Inversion travels as the sign: intensity 0.5 becomes -0.5 on an inverted paper.
    preview.intensity = paper.Invert ? -paper.Intensity : paper.Intensity;
    preview.level = paper.Level;

    // Target pixels to view pixels to page pixels (x flipped on a mirrored view) ...
    const AffineMatrix& m = view.viewToPage;
    // Only the four linear terms take this factor; the translation is already in page pixels. At
    // scale 2, target pixel 200 is view pixel 100. A scale of zero or less counts as 1.
    const double k = scale > 0.0 ? 1.0 / scale : 1.0;
    // Page x = a * tx + b * ty + c and page y = d * tx + e * ty + f for a target pixel (tx, ty).
    // The matrix keeps the x terms in m11 and m21, hence the crossed order.
    double a = m.m11 * k, b = m.m21 * k, c = m.dx;
    const double d = m.m12 * k, e = m.m22 * k, f = m.dy;
    // Replaces x by pageWidth - x, which negates both x factors and reflects the translation. On a
    // page 1000 wide, x 300 becomes 700; y is untouched.
    if (view.mirrored) {
        a = -a;
        b = -b;
        c = view.pageWidth - c;
    }
    // ... then into the paper's turned frame.
    const double r = static_cast<double>(paper.Rotation) * kRadiansPerDegree;
    const double cs = std::cos(r);
    const double sn = std::sin(r);
    // The product of the turn and the page matrix: m00, m10 and tx yield the turned x, m01, m11
    // and ty the turned y. Scale and offsets stay out of it and go in their own fields.
    transform.m00 = static_cast<float>(cs * a - sn * d);
    transform.m10 = static_cast<float>(cs * b - sn * e);
    transform.tx = static_cast<float>(cs * c - sn * f);
    transform.m01 = static_cast<float>(sn * a + cs * d);
    transform.m11 = static_cast<float>(sn * b + cs * e);
    transform.ty = static_cast<float>(sn * c + cs * f);
    transform.scale = paper.Scale;
    // Scale 4 gives 2, and scales of 1 or less give 0. The inner floor keeps the logarithm finite
    // for a zero scale.
    transform.scaleLog2 = std::max(0.0f, std::log2(std::max(paper.Scale, 1e-4f)));
    transform.offsets[0] = paper.OffsetX;
    transform.offsets[1] = paper.OffsetY;
}

// Every paper-transform notice lays the preview out again, the overlay's own too.
class PaperTextureCanvasOverlay::Participant final : public PaperTransformChangeNotificationParticipant {
  public:
    explicit Participant(PaperTextureCanvasOverlay* owner) : owner_(owner) {}
    void PaperTransformChanged(PaperTransformChangeNotificationParticipant*, const PaperParams&,
                               std::int32_t) override {
        // The source is ignored on purpose: a notice caused by this overlay's own MovePaper must
        // refresh params_ too, since the next manipulation update is compared with it.
        owner_->RefreshPaper();
    }

  private:
    // A plain pointer, since the overlay owns this object and a shared one would form a cycle. It
    // relies on the overlay's destructor unregistering the participant.
    PaperTextureCanvasOverlay* owner_;
};

// A palette change may come under another lock: the paper is read again once
// the interface thread is free.
class PaperTextureCanvasOverlay::PaletteListener final : public TexturePaletteChangeNotificationParticipant {
  public:
    explicit PaletteListener(PaperTextureCanvasOverlay* owner) : owner_(owner) {}
    void TexturePaletteChanged(TexturePaletteChangeNotificationParticipant* origin, TexturePalette&,
                               int) override {
        // Notices that name this listener as their origin are skipped; others are queued rather
        // than handled inside the notifier's call.
        if (origin != this) {
            owner_->RefreshSoon();
        }
    }

  private:
    PaperTextureCanvasOverlay* owner_;
};

// The listeners are registered only once a shared_ptr owns the overlay, because RefreshSoon needs
// weak_from_this. The controller is called without a check, here and later, so it must not be
// null. No paper is read yet: paper_ stays null until the first refresh.
std::shared_ptr<PaperTextureCanvasOverlay> PaperTextureCanvasOverlay::Make(
    std::shared_ptr<GPUResources> hub, std::shared_ptr<PaperOverlayController> controller) {
    std::shared_ptr<PaperTextureCanvasOverlay> overlay(
        new PaperTextureCanvasOverlay(std::move(hub), std::move(controller)));
    overlay->controller_->AddPaperParticipant(overlay->participant_);
    overlay->controller_->AddPaletteListener(overlay->paletteListener_);
    return overlay;
}

PaperTextureCanvasOverlay::PaperTextureCanvasOverlay(std::shared_ptr<GPUResources> hub,
                                                     std::shared_ptr<PaperOverlayController> controller)
    : ViewOverlay(std::move(hub)),
      controller_(std::move(controller)),
      participant_(std::make_shared<Participant>(this)),
      paletteListener_(std::make_shared<PaletteListener>(this)) {
    PaperParams::InitDefault(params_);
}

PaperTextureCanvasOverlay::~PaperTextureCanvasOverlay() {
    // The notifiers' back pointers never outlive the overlay.
    controller_->RemovePaperParticipant(participant_.get());
    controller_->RemovePaletteListener(paletteListener_);
}

// The base class goes first because RefreshPaper asks Visible() whether to hold the image. Hiding
// also ends a running manipulation, so a completion that arrives later returns at once.
void PaperTextureCanvasOverlay::SetVisible(bool visible) {
    const bool was = Visible();
    ViewOverlay::SetVisible(visible);
    if (!visible) {
        manipulating_ = false;
    }
    if (was != visible) {
        RefreshPaper();
    }
}

void PaperTextureCanvasOverlay::OnCanvasGeometryChanged(const ViewTransform& view) {
    // Fills targetSize_ as well as returning the state, so the placement and the target size in a
    // snapshot come from the same view.
    view_ = ShapeViewStateOf(view, targetSize_);
    Publish();
}

void PaperTextureCanvasOverlay::DpiChanged(float scale) {
    // The base class takes the new scale before Publish reads it through Scale().
    ViewOverlay::DpiChanged(scale);
    Publish();
}

void PaperTextureCanvasOverlay::SetOverlayRect(const DoubleRect& rect) {
    ViewOverlay::SetOverlayRect(rect);
    Publish();
}

// Several notices in a row lead to one refresh: the first sets the flag and posts, and the others
// return while it is set. Without a dispatcher the paper is read on the spot.
void PaperTextureCanvasOverlay::RefreshSoon() {
    const std::shared_ptr<platform::Dispatcher> dispatcher = platform::Dispatcher::Interface();
    if (!dispatcher) {
        RefreshPaper();
        return;
    }
    if (std::exchange(*refreshPosted_, true)) {
        return;
    }
    // A weak reference, so a queued refresh neither keeps the overlay alive nor touches it once it
    // is gone.
    std::weak_ptr<ViewOverlay> weak = weak_from_this();
    dispatcher->Post(platform::DispatchPriority::Normal, [weak] {
        // The flag is cleared before the paper is read, so a notice raised during the refresh can
        // queue another one instead of being lost.
        if (const auto self = std::static_pointer_cast<PaperTextureCanvasOverlay>(weak.lock())) {
            *self->refreshPosted_ = false;
            self->RefreshPaper();
        }
    });
}

// Calls from another thread are dropped, because the members read and written here belong to the
// interface thread. The parameters are read even while hidden; the image is held only while
// visible.
void PaperTextureCanvasOverlay::RefreshPaper() {
    const auto& hub = Hub();
    if (hub && !hub->IsInterfaceThread()) {
        return;
    }
    paper_ = controller_->CurrentPaper();
    if (paper_) {
        params_ = paper_->GetPaperParams();
        image_ = Visible() ? paper_->GetImage() : nullptr;
        // Without an image both sizes are 1, which PlacePaper can still divide by.
        imageWidth_ = image_ ? std::max(1, paper_->GetImageWidth()) : 1;
        imageHeight_ = image_ ? std::max(1, paper_->GetImageHeight()) : 1;
    } else {
        image_.reset();
        imageWidth_ = imageHeight_ = 1;
    }
    Publish();
}

void PaperTextureCanvasOverlay::Publish() {
    const auto& hub = Hub();
    if (hub && !hub->IsInterfaceThread()) {
        return;
    }
    // A view without area makes the state invisible but still counts as shown. The handoff skips
    // repeated hidden states by this flag, so it must follow visibility and paper, not the target
    // size.
    const bool shown = Visible() && paper_ != nullptr;
    // The builder runs under the handoff's lock, and only if the state is not skipped. It copies
    // the values and shares the image, so the render thread's snapshot stays whole when the
    // members change.
    handoff_.Publish(shown, [&] {
        RenderState state;
        state.visible = shown && targetSize_[0] > 0.0 && targetSize_[1] > 0.0;
        if (state.visible) {
            BuildPaperPreviewBlocks(params_, imageWidth_, imageHeight_, view_, Scale(), targetSize_,
                                    state.preview, state.transform);
            state.image = image_;
            state.targetSize = targetSize_;
        }
        return state;
    });
    // Comes after the state is stored, so a redraw set off by it finds the new snapshot.
    BumpChangeCounter();
    RequestRedraw();
}

void PaperTextureCanvasOverlay::OnCanvasManipulationStarted(const platform::ManipulationUpdate& update) {
    if (!Visible()) {
        return;
    }
    // Read afresh before the start values are copied, so the manipulation begins from the paper's
    // present parameters and its image size.
    RefreshPaper();
    manipulating_ = paper_ != nullptr;
    startParams_ = params_;
    startPosition_ = {update.positionX, update.positionY};
    startPage_ = view_.ViewToPage(startPosition_);
}

bool PaperTextureCanvasOverlay::OnCanvasManipulationUpdated(const platform::ManipulationUpdate& update) {
    if (!Visible()) {
        return false;
    }
    // Before the overlay holds a paper the manipulation changes nothing, yet it
    // still does not move the view under the overlay.
    if (!manipulating_ || !paper_) {
        return true;
    }
    PaperManipulation m;
    m.startPage = startPage_;
    // The translation is cumulative and in view pixels, so it is added to the starting position
    // before the conversion: start (100, 50) moved by (30, 0) is looked up at (130, 50).
    m.nowPage = view_.ViewToPage({startPosition_.x + update.cumulative.translationX,
                                  startPosition_.y + update.cumulative.translationY});
    m.scale = update.cumulative.scale;
    // On a mirrored view a clockwise turn on the screen is counterclockwise on the page.
    m.twistDegrees = view_.mirrored ? -update.cumulative.rotation : update.cumulative.rotation;
    // Always placed from the start parameters, never from the last result, so rounding does not
    // pile up and a scale pushed past its limit follows the fingers again once they return within
    // it.
    const PaperParams placed = PlacePaper(startParams_, m, imageWidth_, imageHeight_);
    // No change means no MovePaper, and so no round of notices, for instance when the fingers
    // rest.
    if (placed == params_) {
        return true;
    }
    controller_->MovePaper(placed, participant_.get());
    return true;
}

void PaperTextureCanvasOverlay::OnCanvasManipulationCompleted(const platform::ManipulationUpdate&) {
    // A manipulation that began without a paper, or was cut off by hiding, has nothing to hand
    // over, so PaperPlaced is not called.
    if (!manipulating_) {
        return;
    }
    manipulating_ = false;
    controller_->PaperPlaced();
    RefreshPaper();
}

void PaperTextureCanvasOverlay::Update() {
    handoff_.Take();
}

void PaperTextureCanvasOverlay::CreateDeviceResources() {
    const auto& hub = Hub();
    // The shader stands for all three resources: while it is set nothing is rebuilt, so they have
    // to be released together.
    if (!hub || shader_) {
        return;
    }
    shader_ = GPUPixelShader::MakeFromFile(hub->Device(), hub->ShaderFileLoader(), "PaperPreviewPSDX10.cso",
                                           "Paper Preview", GPUPixelShader::Build::AtFirstUse);
    previewBuffer_ = GPUShaderConstantBuffer::Create(static_cast<std::int32_t>(sizeof(PaperPreviewConstants)),
                                                     hub->Device());
    transformBuffer_ = GPUShaderConstantBuffer::Create(
        static_cast<std::int32_t>(sizeof(PaperPreviewTransformConstants)), hub->Device());
    // The new buffers hold nothing yet; without the resets an unchanged block would be skipped and
    // never reach them.
    previewUpload_.Reset();
    transformUpload_.Reset();
}

void PaperTextureCanvasOverlay::ReleaseDeviceResources() {
    shader_.reset();
    previewBuffer_.reset();
    transformBuffer_.reset();
    previewUpload_.Reset();
    transformUpload_.Reset();
    // Marks the last state as new, so the next Take asks for a redraw although nothing was
    // published.
    handoff_.Republish();
    BumpChangeCounter();
}

void PaperTextureCanvasOverlay::Render(GPUContext& context) {
    // Takes once more, since a newer state may have been published after Update. Drawn then clears
    // the redraw wish.
    handoff_.Take();
    const RenderState& drawn = handoff_.Drawn();
    if (!Visible() || !drawn.visible) {
        return;
    }
    CreateDeviceResources();
    if (!shader_ || !shader_->IsLoaded() || !previewBuffer_ || !transformBuffer_) {
        return;
    }
    // An idle frame sends nothing: a block goes up only when its bytes change.
    previewUpload_.Upload(drawn.preview, [&](const PaperPreviewConstants& block) {
        previewBuffer_->SetContents(&block, sizeof block, context);
    });
    transformUpload_.Upload(drawn.transform, [&](const PaperPreviewTransformConstants& block) {
        transformBuffer_->SetContents(&block, sizeof block, context);
    });
    std::shared_ptr<GPUTexture2D> texture;
    if (drawn.image) {
        drawn.image->CreateGPUTexture(Hub());
        texture = drawn.image->GetGPUTexture();
    }
    const GPUDeviceResources& objects = DrawObjects(Hub()->Device());
    // The wrapping sampler repeats the paper beyond its own edges across the view.
    BindSampler(context, 0, objects.LinearWrapSampler);
    if (texture) {
        BindPixelTexture(context, 0, *texture);
    }
    // The transform sits in slot 1 because DrawShapeQuad binds the preview block to slot 0, and
    // clears that slot itself. What is bound here has to be unbound here after the draw.
    BindPixelConstants(context, 1, transformBuffer_);
    DrawShapeQuad(*Hub(), context, *shader_, *previewBuffer_, 0,
                  {0.0, 0.0, drawn.targetSize[0], drawn.targetSize[1]}, drawn.targetSize);
    UnbindPixelStage(context, 1, 2);
    BindSampler(context, 0, nullptr);
}

}  // namespace tamborelle
