// PaperTextureCanvasOverlay: placing the paper under the page of one canvas
// view. While it is shown, the view's two-finger manipulation no longer moves
// the view: it moves, scales and turns the paper strokes paint with (the
// texture palette's selected one), and the overlay draws the paper's grain
// over the whole view (the PaperPreviewPSDX10 shader) as it lies on the page.
// A single finger, a pen or the mouse still paint. The paper editor's
// "visible on canvas" switch shows and hides it.
//
// The interface thread builds every snapshot the render thread draws (the
// paper's parameters, its image and the view's placement), so drawing never
// reads the paper while a manipulation edits it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "brushes/PaperParams.h"
#include "brushes/TexturePalette.h"
#include "core/geometry/DoublePoint.h"
#include "gpu/OverlayShaderBlocks.h"
#include "input/stencil/StencilModel.h"
#include "journal/PageParamsParticipants.h"
#include "overlays/ShapeOverlayParts.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

class GPUCPUTexture2D;
class GPUPixelShader;
class GPUShaderConstantBuffer;
class PaperTexture;

// What the overlay needs of the program around it.
class PaperOverlayController {
  public:
    virtual ~PaperOverlayController() = default;
    // The paper strokes paint with now; null without one.
    virtual std::shared_ptr<PaperTexture> CurrentPaper() = 0;
    // A manipulation moved the current paper: params become its parameters
    // (and the palette's record of it), then every paper participant is told.
    virtual void MovePaper(const PaperParams& params,
                           PaperTransformChangeNotificationParticipant* source) = 0;
    // The manipulation ended: the palette's papers go into the page.
    virtual void PaperPlaced() = 0;
    virtual void AddPaperParticipant(
        const std::shared_ptr<PaperTransformChangeNotificationParticipant>& participant) = 0;
    virtual void RemovePaperParticipant(const PaperTransformChangeNotificationParticipant* participant) = 0;
    virtual void AddPaletteListener(
        const std::shared_ptr<TexturePaletteChangeNotificationParticipant>& listener) = 0;
    virtual void RemovePaletteListener(
        const std::shared_ptr<TexturePaletteChangeNotificationParticipant>& listener) = 0;
};

// A two-finger manipulation as the page sees it: the contacts' centre where it
// began and where it is now (page pixels), the cumulative scale and the
// cumulative turn (degrees, clockwise on the page).
struct PaperManipulation {
    DoublePoint startPage;
    DoublePoint nowPage;
    double scale = 1.0;
    double twistDegrees = 0.0;
};

// The paper's parameters after the manipulation, from those at its start, for
// an image of width x height texels (1 without an image). The scale is held
// to [0.25, 4], the rotation wrapped into [0, 360) and the offsets into
// [0, 1), an offset of exactly 1 stored as 0. The offsets are chosen so that
// the paper point under the contacts' centre at the start lies under it now,
// as painting reads the paper: paper = R(rotation) page / (size x scale) +
// offset. R(a) turns the page counterclockwise by a, so a clockwise twist
// lowers the rotation. A manipulation without movement keeps every value.
PaperParams PlacePaper(const PaperParams& start, const PaperManipulation& manipulation, int imageWidth,
                       int imageHeight);

// The preview's two blocks for a paper of width x height texels over a view
// (scale: device pixels per view pixel; targetSize: device pixels): slot 0 the
// colour, the image size, the offsets, the target size, intensity and level;
// slot 1 target pixels to the paper's turned page frame, scale and offsets.
void BuildPaperPreviewBlocks(const PaperParams& paper, int imageWidth, int imageHeight,
                             const StencilViewState& view, double scale,
                             const std::array<double, 2>& targetSize, PaperPreviewConstants& preview,
                             PaperPreviewTransformConstants& transform);

class PaperTextureCanvasOverlay final : public ViewOverlay {
  public:
    struct RenderState {
        bool visible = false;
        PaperPreviewConstants preview;
        PaperPreviewTransformConstants transform;
        std::shared_ptr<GPUCPUTexture2D> image;
        std::array<double, 2> targetSize{0.0, 0.0};
    };

    static std::shared_ptr<PaperTextureCanvasOverlay> Make(
        std::shared_ptr<GPUResources> hub, std::shared_ptr<PaperOverlayController> controller);
    ~PaperTextureCanvasOverlay() override;

    // Reads the current paper and publishes a new snapshot. Interface thread only.
    void RefreshPaper();
    // The parameters of the paper last read (those the preview shows).
    const PaperParams& Params() const { return params_; }
    // Render thread: how many times each block went up to the GPU.
    std::uint64_t PreviewUploads() const { return previewUpload_.Count(); }
    std::uint64_t TransformUploads() const { return transformUpload_.Count(); }

    // ViewOverlay
    void SetVisible(bool visible) override;
    void DpiChanged(float scale) override;
    void SetOverlayRect(const DoubleRect& rect) override;
    void CurrentPageDidChange() override { RefreshPaper(); }
    void CreateDeviceResources() override;
    void ReleaseDeviceResources() override;
    bool IsOnCanvasOverlay() const override { return true; }
    // Never claims a point: presses go on to the canvas, which paints.
    bool HitTest(const DoublePoint&) const override { return false; }
    bool HitTestPress(const PointerSample&) override { return false; }
    bool HitTestHover(const PointerSample&) override { return false; }
    bool IsInteracting() const override { return manipulating_; }
    bool WantsGestures() const override { return Visible(); }
    void OnCanvasManipulationStarted(const platform::ManipulationUpdate& update) override;
    bool OnCanvasManipulationUpdated(const platform::ManipulationUpdate& update) override;
    void OnCanvasManipulationCompleted(const platform::ManipulationUpdate& update) override;
    void Update() override;
    bool NeedsRedraw() const override { return handoff_.RedrawWanted(); }
    void Render(GPUContext& context) override;

  protected:
    void OnCanvasGeometryChanged(const ViewTransform& view) override;

  private:
    class Participant;
    class PaletteListener;
    PaperTextureCanvasOverlay(std::shared_ptr<GPUResources> hub,
                              std::shared_ptr<PaperOverlayController> controller);
    void RefreshSoon();
    void Publish();

    std::shared_ptr<PaperOverlayController> controller_;
    std::shared_ptr<Participant> participant_;
    std::shared_ptr<PaletteListener> paletteListener_;
    std::shared_ptr<PaperTexture> paper_;
    PaperParams params_;
    std::shared_ptr<GPUCPUTexture2D> image_;
    int imageWidth_ = 1;
    int imageHeight_ = 1;
    StencilViewState view_;
    std::array<double, 2> targetSize_{0.0, 0.0};
    bool manipulating_ = false;
    PaperParams startParams_;
    DoublePoint startPage_;
    DoublePoint startPosition_;
    std::shared_ptr<bool> refreshPosted_ = std::make_shared<bool>(false);

    ShapeRenderHandoff<RenderState> handoff_;
    std::shared_ptr<GPUPixelShader> shader_;
    std::shared_ptr<GPUShaderConstantBuffer> previewBuffer_;
    std::shared_ptr<GPUShaderConstantBuffer> transformBuffer_;
    ShapeBlockUpload<PaperPreviewConstants> previewUpload_;
    ShapeBlockUpload<PaperPreviewTransformConstants> transformUpload_;
};

}  // namespace tamborelle
