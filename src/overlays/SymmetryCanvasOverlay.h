// SymmetryCanvasOverlay: the page's symmetry axes over one canvas view. It
// mirrors the page's symmetry record, draws one dashed hairline per axis (the
// mirror lines, or one spoke per arm of the radial kinds) with the centre
// handle's ring, and moves the centre or turns the axes by dragging them or by
// two fingers on the canvas. Every edit goes through the controller into the
// page, whose participants (both views' overlays, painting) follow.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/SymmetryParams.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "gpu/OverlayShaderBlocks.h"
#include "input/PointerSample.h"
#include "input/stencil/StencilHandleConsumers.h"
#include "input/stencil/StencilModel.h"
#include "journal/PageParamsParticipants.h"
#include "overlays/ShapeOverlayParts.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

class GPUPixelShader;
class GPUShaderConstantBuffer;

// What the overlay needs of the program around it.
class SymmetryOverlayController {
  public:
    virtual ~SymmetryOverlayController() = default;
    // The current page's symmetry record (the defaults without a page).
    virtual SymmetryParams ReadSymmetryParams() = 0;
    // Stores the record into the page and tells every symmetry participant.
    virtual void WriteSymmetryParams(const SymmetryParams& params,
                                     SymmetryTransformChangeNotificationParticipant* source) = 0;
    virtual void AddSymmetryParticipant(
        const std::shared_ptr<SymmetryTransformChangeNotificationParticipant>& participant) = 0;
    virtual void RemoveSymmetryParticipant(
        const SymmetryTransformChangeNotificationParticipant* participant) = 0;
    // The axes are shown while symmetry is on (false: symmetry paints, unseen).
    virtual bool AxesShown() const = 0;
    // The axes answer drags and two fingers (false: locked).
    virtual bool AxesEditingEnabled() const = 0;
    // Touch is in use and no pen: the centre handle is drawn larger.
    virtual bool TouchHandles() const = 0;
};

// The arms the radial kinds draw: the sectors painting makes (rotational count
// held to [1, 10]; snowflake count 2 when 1 or less, 5 when 6 or more); 0 for
// the mirror kinds and unknown ones.
int SymmetryArmCount(const SymmetryParams& params);

// One axis line as drawn: its 64-byte block (target pixels), its ends after
// clipping to the view (view pixels), and whether it leaves a gap round the
// centre instead of drawing the handle's ring.
struct SymmetryAxisLine {
    SymmetryAxisConstants block;
    DoublePoint endA;
    DoublePoint endB;
    bool withGap = false;
    bool onScreen = false;
};

// Everything the overlay draws and hit-tests, for one record in one view.
struct SymmetryAxes {
    static constexpr int kMaxLines = 10;
    std::array<SymmetryAxisLine, kMaxLines> lines{};
    int count = 0;
    DoublePoint centre;           // view pixels
    double handleHalfSize = 0.0;  // view pixels; 0 while locked
    bool segmentsOnly = false;    // snowflake spokes: hit on the spoke, not its line
};

// The axes of params in view (view pixels; scale device pixels per view
// pixel; the view is rect, clipped to it) with the centre handle's half size
// and the axes' alpha. Mirror kinds: the vertical line (horizontal kind), the
// horizontal line (vertical kind), or both, the second with a gap; radial kinds:
// one spoke from the centre per arm. The lines turn with the record's angle and
// are worked out in the page, so they lie where painting mirrors.
SymmetryAxes BuildSymmetryAxes(const SymmetryParams& params, const StencilViewState& view,
                               const DoubleRect& rect, double scale, double handleHalfSize, float alpha,
                               const std::array<double, 2>& targetSize);

enum class SymmetryHit : std::uint8_t { None, Centre, Axis };
// A press at point (view pixels) by a device: the centre within 4.8 mm for a
// touch contact, 2.4 mm otherwise; else an axis within half the touch radius
// for touch, 1.5 view pixels otherwise (the spoke itself for the snowflake, the
// whole line through it for the other kinds).
SymmetryHit HitSymmetryAxes(const SymmetryAxes& axes, const DoublePoint& point, PointerDeviceKind device);

class SymmetryCanvasOverlay final : public ViewOverlay, public StencilHandleHost {
  public:
    struct RenderState {
        SymmetryAxes axes;
        bool visible = false;
    };

    static std::shared_ptr<SymmetryCanvasOverlay> Make(std::shared_ptr<GPUResources> hub,
                                                       std::shared_ptr<SymmetryOverlayController> controller,
                                                       int viewId);
    ~SymmetryCanvasOverlay() override;

    // Re-reads the record, lays the axes out and publishes them; the overlay
    // shows while symmetry is on and the axes are shown. Interface thread only.
    void HandleSymmetryParamsChanged();
    // A stroke began (true) or ended: the axes are drawn at alpha 0.3 while it
    // is painted, at 1 otherwise; nothing is published when nothing changed.
    void SetDimmedForStroke(bool dimmed) override;

    const SymmetryParams& Params() const { return params_; }
    const SymmetryAxes& Axes() const { return axes_; }
    bool AxesShown() const;
    // Render thread: how many times an axis block went up to the GPU.
    std::uint64_t BlockUploads() const { return uploads_; }

    // ViewOverlay
    void DpiChanged(float scale) override;
    void SetOverlayRect(const DoubleRect& rect) override;
    void CurrentPageDidChange() override;
    void CreateDeviceResources() override;
    void ReleaseDeviceResources() override;
    bool HitTestPress(const PointerSample& sample) override;
    bool HitTestHover(const PointerSample& sample) override;
    bool OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    bool IsInteracting() const override;
    bool WantsGestures() const override { return AxesShown() && controller_->AxesEditingEnabled(); }
    void OnCanvasManipulationStarted(const platform::ManipulationUpdate& update) override;
    bool OnCanvasManipulationUpdated(const platform::ManipulationUpdate& update) override;
    void OnCanvasManipulationCompleted(const platform::ManipulationUpdate& update) override;
    void Update() override;
    bool NeedsRedraw() const override;
    void Render(GPUContext& context) override;

    // StencilHandleHost: the drag consumers move the centre and turn the angle
    // of the record as a stencil's.
    StencilParams ReadStencilParams() override;
    void StoreStencilParams(const StencilParams& shape) override;
    StencilViewState StencilView() const override { return view_; }
    int ViewId() const override { return viewId_; }

  protected:
    void OnCanvasGeometryChanged(const ViewTransform& view) override;

  private:
    class Participant;
    SymmetryCanvasOverlay(std::shared_ptr<GPUResources> hub,
                          std::shared_ptr<SymmetryOverlayController> controller, int viewId);
    bool DrawableOnThisGPU() const;
    bool Editable() const;
    void Publish();

    std::shared_ptr<SymmetryOverlayController> controller_;
    std::shared_ptr<Participant> participant_;
    int viewId_;
    SymmetryParams params_;
    StencilViewState view_;
    SymmetryAxes axes_;
    std::array<double, 2> targetSize_{0.0, 0.0};
    std::weak_ptr<PointerEventConsumer> handleConsumer_;
    bool gestureActive_ = false;
    bool fadedForStroke_ = false;

    ShapeRenderHandoff<RenderState> handoff_;
    std::shared_ptr<GPUPixelShader> circleShader_;
    std::shared_ptr<GPUPixelShader> gapShader_;
    std::array<std::shared_ptr<GPUShaderConstantBuffer>, SymmetryAxes::kMaxLines> constants_{};
    std::array<SymmetryAxisConstants, SymmetryAxes::kMaxLines> uploaded_{};
    std::array<bool, SymmetryAxes::kMaxLines> uploadedValid_{};
    std::uint64_t uploads_ = 0;
};

}  // namespace tamborelle
