// BrushColorApplicator: the paint applicator of every colour brush (eraser,
// brush, airbrush, pencil, marker, pen, nib, chalk, blender) and of the stroke
// preview. The base places the dabs; this class decides what each dab looks
// like from the preset and the pen, gathers dabs into batches of up to four,
// draws them with the dab shader into the stroke target (the layer itself, or a
// stroke buffer), replicates them for symmetry, and composites the stroke
// buffer into the layer over the snapshot of the layer's tiles taken before the
// stroke first touched them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/SymmetryParams.h"
#include "core/color/ColorChangeNotificationParticipant.h"
#include "core/image/GPUPixelFormat.h"
#include "journal/PageParamsParticipants.h"
#include "tools/BasePaintApplicator.h"
#include "tools/DabBatch.h"
#include "tools/DabColorJitter.h"
#include "tools/DabDynamics.h"
#include "tools/DabJitterChannels.h"
#include "tools/PaintingShaderChoice.h"
#include "tools/TileTracker.h"

namespace tamborelle::platform {
class GLTexture;
}

namespace tamborelle {

class BrushColorApplicator;
class ColorPalette;
class GPUCPUTexture2D;
class GPUPixelShader;
class PaperTexture;
class GPUShaderConstantBuffer;
class JitterProvider;
class PaintSpec;
class THSLColor;

// The viewer a brush tool's stroke is painted in: the colour palette whose
// wells recolour the stroke while it is drawn, the listeners of the page's
// symmetry, and the main canvas view's mirroring.
class ApplicatorViewerLink {
  public:
    virtual ~ApplicatorViewerLink() = default;
    virtual std::shared_ptr<ColorPalette> Palette() const = 0;
    virtual void AddSymmetryParamsParticipant(
        const std::shared_ptr<SymmetryTransformChangeNotificationParticipant>& participant) = 0;
    virtual void RemoveSymmetryParamsParticipant(
        const SymmetryTransformChangeNotificationParticipant* participant) = 0;
    // False without a main canvas view.
    virtual bool MainCanvasViewMirrored() const = 0;
};

// Listens to every well of the viewer's palette while a stroke is drawn: a
// well's new colour becomes the stroke's colour for the dabs that follow. It
// holds the applicator weakly, so a late notice does nothing.
class BrushColorApplicatorNotifier final : public ColorChangeNotificationParticipant {
  public:
    explicit BrushColorApplicatorNotifier(std::weak_ptr<BrushColorApplicator> applicator)
        : applicator_(std::move(applicator)) {}
    // A change made by no one, or echoed back from this notifier, is ignored.
    void ColorChanged(ColorChangeNotificationParticipant* source, const std::shared_ptr<ColorWell>& well,
                      std::int32_t flags) override;

  private:
    std::weak_ptr<BrushColorApplicator> applicator_;
};

// Listens to the page's symmetry while a stroke is drawn: a new angle or
// centre moves the mirrored copies of the dabs that follow.
class BrushSymmetryApplicatorNotifier final : public SymmetryTransformChangeNotificationParticipant {
  public:
    explicit BrushSymmetryApplicatorNotifier(std::weak_ptr<BrushColorApplicator> applicator)
        : applicator_(std::move(applicator)) {}
    void SymmetryTransformChanged(SymmetryTransformChangeNotificationParticipant* source,
                                  const SymmetryParams& params, std::int32_t flags) override;

  private:
    std::weak_ptr<BrushColorApplicator> applicator_;
};

// What the brush tool tells a new applicator beside the preset.
struct BrushApplicatorOptions {
    // The viewer whose palette and symmetry the stroke follows while it is
    // drawn; none for a stroke that follows neither.
    std::shared_ptr<ApplicatorViewerLink> viewer;
    SymmetryParams symmetry{};
    std::int32_t liveParameter = kLiveParameterNone;
    bool erase = false;
    bool preserveTransparency = false;
    bool snapping = false;  // no speed or slowness dynamics
    bool sizeVariationsOff = false;
    bool opacityVariationsOff = false;
    bool tiltMuted = false;
    // The viewer's own tilt start angle (degrees above the surface) in place
    // of the preset's.
    bool tiltStartAngleOverride = false;
    float tiltStartAngle = 90.0f;
    // The view shows the canvas mirrored: a twisted pen turns the dab the
    // other way. With a viewer it is read again at every BeginStroke.
    bool canvasMirrored = false;
    // The viewer's current paper; a preset that applies the paper without one
    // paints on the default paper.
    std::shared_ptr<PaperTexture> paper;
};

class BrushColorApplicator final : public BasePaintApplicator {
  public:
    static constexpr int kConstantBufferRing = 16;
    static constexpr std::int32_t kTileSize = 256;

    // The brush tool's applicator: paints on the page's current layer.
    static std::shared_ptr<BrushColorApplicator> MakeForPage(
        std::shared_ptr<StrokePageLink> page, std::shared_ptr<PaintSpec> spec,
        std::shared_ptr<GPUResources> hub, std::shared_ptr<GPUContext> context,
        std::shared_ptr<JitterProvider> jitter, const BrushApplicatorOptions& options, ToolType tool);
    // The stroke preview's applicator: paints into the given texture, prepared
    // at once. It has no live parameter (12), no speed dynamics and no undo.
    // Symmetry is given for previews of a symmetric stroke (disabled: none).
    static std::shared_ptr<BrushColorApplicator> MakeForTarget(
        std::shared_ptr<GPUTexture2D> target, std::shared_ptr<PaintSpec> spec,
        std::shared_ptr<GPUResources> hub, std::shared_ptr<GPUContext> context,
        std::shared_ptr<JitterProvider> jitter, ToolType tool, bool sizeVariationsOff,
        bool opacityVariationsOff, const SymmetryParams& symmetry = {},
        std::shared_ptr<PaperTexture> paper = nullptr);

    BrushColorApplicator();
    // Takes the notifiers off the viewer's wells and symmetry, as EndStroke does.
    ~BrushColorApplicator() override;

    // With a viewer, the notifiers listen from here until the stroke ends.
    bool BeginStroke(const PointerSample& sample) override;
    bool EndStroke(const PointerSample& sample) override;
    bool CancelStroke(bool keepPaint) override;

    bool HasBatchedDabs() const override { return !batch_.IsEmpty() || !queued_.empty(); }
    bool HasUndrawnDabs() const override { return !batch_.IsEmpty() || DrawnDabCount() > 0; }
    std::int32_t PendingDabCount() const override { return batch_.Count() + DrawnDabCount(); }
    void SetStrokeFlag() override {}
    void ClearStrokeFlag() override {}

    // Whether the dabs go straight into the layer (no stroke buffer).
    bool PaintsDirectly() const { return direct_; }
    bool IsWet() const { return wet_; }
    const PaintingShaderChoice& ShaderChoice() const { return choice_; }
    std::int32_t LiveParameter() const { return liveParameter_; }
    const BrushApplicatorOptions& Options() const { return options_; }
    const std::shared_ptr<JitterProvider>& Jitter() const { return jitter_; }
    // The colour the dabs are laid in (before the colour jitter), {r, g, b, bleed or 1}.
    const std::array<float, 4>& StrokeColor() const { return strokeColor_; }
    // The notifiers made for a viewer (null without one; the symmetry one also
    // without symmetric copies).
    const std::shared_ptr<BrushColorApplicatorNotifier>& ColorNotifier() const { return colorNotifier_; }
    const std::shared_ptr<BrushSymmetryApplicatorNotifier>& SymmetryNotifier() const {
        return symmetryNotifier_;
    }
    // The integer rectangles of every dab drawn so far (their union holds all paint).
    const LongRect& DabBounds() const { return dabBounds_; }
    // Dabs drawn since the stroke's tile tracking began, copies included.
    std::int64_t StrokeDabCount() const { return strokeDabCount_; }
    // Dab passes drawn since then: each takes one copy of the target under it
    // (a wait for the passes before it on most devices).
    std::int64_t StrokePassCount() const { return strokePassCount_; }
    // The tiles the layer's tracker saved: those of every marked rectangle.
    const TileTracker& LayerTracker() const { return layerTracker_; }
    // Whether the dabs read the paper's grain, and whether they stamp a tip image.
    bool PaintsOnPaper() const { return paperTexture_ != nullptr; }
    bool UsesTipImage() const { return tipTexture_ != nullptr; }
    // Whether the composite applies the paper to the whole stroke instead.
    bool PaperAtComposite() const { return compositePaper_ != nullptr; }

  protected:
    std::shared_ptr<GPUTexture2D> GetStrokeTarget() override;
    void CreateStrokeGPUResources() override;
    void ReleaseStrokeGPUResources() override;
    void BeginTileTracking() override;
    void FlushDabBatch() override;
    void CompositeStroke(DirtyRegion& out) override;
    DoubleRect RestoreLayerFromSnapshot() override;
    void ComputeDab(const PointerSample& sample, DirtyRegion& out, bool continuing) override;

  private:
    friend class BrushColorApplicatorNotifier;
    friend class BrushSymmetryApplicatorNotifier;

    void RegisterNotifiers();
    void UnregisterNotifiers();
    // A well's colour (hue, saturation, lightness) as the stroke's colour.
    void TakeWellColor(const THSLColor& color);
    void Configure();
    void ChooseShaders();
    // The paper and tip image textures of the stroke, and their dab-block values.
    void BindPaper();
    void BindTipImage();
    void ReleaseTipImage();
    // The dab's paper offset moved by the paper jitter, and its flips and mip level.
    void PaperAndTip(DabRecord& dab, DabFlipRecord& flip);
    // The tip's size, scale and aspect into the batch's block.
    void SetTipBlock();
    void ConfigureDynamics(const PointerSample& sample);
    void AddDabToBatch(int copyIndex, const DoublePoint& position, const DabRecord& dab,
                       const DabFlipRecord& flip, float angle, DirtyRegion& out);
    // The dab's angle moved by the angle jitter, in [0, 360).
    float JitteredAngle(float angle);
    // The dab's angle from the shape, the pen (tilt, twist, barrel) or the
    // stroke's direction, as the preset asks.
    DabAngle PenAngle(const PointerSampleData& d, float baseAngle) const;
    // The dab's position moved by the scatter along a jittered direction.
    DoublePoint Scattered(const DoublePoint& position, float outerRadius);
    // The full batch joins the last waiting pass when it meets it (and the
    // pass stays small enough), else waits with those before it whose
    // rectangles it does not meet; a batch that meets one first draws them.
    void QueueDabBatch();
    bool JoinLastPass(double work);
    void DrawQueuedBatches();
    // Binds the dab shader, its textures, samplers and blocks (the batches
    // uploaded into constant buffer ring entry `buffer`).
    void BindDabPass(GPUContext& context, const GPUTexture2D& destination, const GPUTexture2D* pickup,
                     std::span<const DabConstants, kDabBatchesPerPass> blocks, int buffer);
    // The one dab of a wet batch: painted through copy i's pickup, which then
    // holds the paint the dab took up.
    void DrawWetDab();
    void CreatePickupTextures();
    void BackUpTiles(const LongRect& rect);
    std::shared_ptr<GPUTexture2D> MakeTexture(std::uint32_t width, std::uint32_t height,
                                              GPUPixelFormat format) const;

    std::shared_ptr<PaintSpec> spec_;
    std::shared_ptr<JitterProvider> jitter_;
    DabJitterChannels channels_;
    DabColorJitter colorJitter_;
    DabColorJitterSettings colorJitterSettings_;
    bool colorJitterActive_ = false;
    BrushApplicatorOptions options_;
    std::shared_ptr<BrushColorApplicatorNotifier> colorNotifier_;
    std::shared_ptr<BrushSymmetryApplicatorNotifier> symmetryNotifier_;
    // The palette the colour notifier was given to, until the stroke ends.
    std::shared_ptr<ColorPalette> notifiedPalette_;
    bool symmetryNotified_ = false;
    std::int32_t liveParameter_ = kLiveParameterNone;

    PaintingShaderChoice choice_;
    std::shared_ptr<GPUPixelShader> dabShader_;
    std::shared_ptr<GPUPixelShader> compositeShader_;
    std::shared_ptr<platform::GLTexture> tipProfile_;
    std::shared_ptr<PaperTexture> paperSource_;
    std::shared_ptr<GPUTexture2D> paperTexture_;    // null: the dabs ignore the paper
    std::shared_ptr<GPUTexture2D> compositePaper_;  // the paper the composite applies, or null
    DabPaper paper_;
    std::shared_ptr<GPUCPUTexture2D> tipImage_;  // the acquired tip image, or null
    std::shared_ptr<GPUTexture2D> tipTexture_;
    float tipPixelSize_ = 0.0f;  // the longer side of the tip image
    std::int32_t tipMipLimit_ = 0;
    std::array<std::shared_ptr<GPUShaderConstantBuffer>, kConstantBufferRing> dabBuffers_{};
    int nextDabBuffer_ = 0;
    std::shared_ptr<GPUShaderConstantBuffer> targetBuffer_;
    std::shared_ptr<GPUShaderConstantBuffer> strokeBuffer_;
    std::shared_ptr<GPUShaderConstantBuffer> shapeBuffer_;  // an inactive mask shape
    DabTargetConstants targetConstants_{};
    StrokeConstants strokeConstants_{};

    std::shared_ptr<GPUTexture2D> snapshot_;         // the layer's tiles before the stroke
    std::shared_ptr<GPUTexture2D> strokeTexture_;    // the stroke buffer
    std::shared_ptr<GPUTexture2D> scratch_;          // under a batch, on the stroke buffer path
    std::shared_ptr<GPUTexture2D> layerCopy_;        // under a batch, on the direct path
    std::shared_ptr<GPUTexture2D> destinationCopy_;  // scratch or layer copy
    // Wet paint: per symmetric copy the brush's load and the load being
    // written, swapped after every dab, and the painted canvas of the window.
    std::array<std::shared_ptr<GPUTexture2D>, DabBatch::kCopies> pickup_{};
    std::array<std::shared_ptr<GPUTexture2D>, DabBatch::kCopies> previousPickup_{};
    std::array<bool, DabBatch::kCopies> pickupInitialised_{};
    std::shared_ptr<GPUTexture2D> wetOutput_;
    std::int32_t pickupSize_ = 0;
    // The side of the square that holds the stroke's largest dab: no dab grows
    // past it, and a wet stroke's pickup is that square.
    std::int32_t dabExtent_ = 1024;
    // The tip size when the stroke began, and half the largest size a dab may
    // take while the dial adjusts the size.
    float strokeTipSize_ = 1.0f;
    float sizeLimit_ = 819.2f;
    TileTracker layerTracker_;
    TileTracker strokeTracker_;
    TileTracker layerCopyTracker_;
    LongRect savedTiles_;  // the union of the tiles the layer's tracker saved

    DabBatch batch_;
    std::int32_t maxDabsPerBatch_ = 1;  // one for a wet stroke, else four
    // Full batches not drawn yet, as passes: each pass lays its batches in
    // order in one draw over its rectangles, and no two passes meet, so one
    // copy of the target under all of them serves them all.
    struct QueuedBatch {
        std::array<DabConstants, kDabBatchesPerPass> blocks{};  // `count` of them, then a count of 0
        int count = 0;
        std::array<LongRect, DabBatch::kCopies> rects{};
        // What its batches would shade drawn one pass each: the sum of their
        // rectangles' areas times their dabs; and its dabs.
        double work = 0.0;
        int dabs = 0;
        int buffer = 0;
    };
    std::vector<QueuedBatch> queued_;
    // Whether overlapping batches may share a pass: the dab operation leaves
    // uncovered pixels as they were and the target's rounding is known.
    bool joinBatches_ = false;
    std::array<DabConstants, kDabBatchesPerPass> wetBlocks_{};  // a wet dab's pass: its batch alone
    LongRect dabBounds_;
    std::int64_t strokeDabCount_ = 0;
    std::int64_t strokePassCount_ = 0;
    std::array<float, 4> strokeColor_{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 4> dabColor_{0.0f, 0.0f, 0.0f, 1.0f};  // the stroke colour, jittered per dab
    DabDynamicsSettings dynamicsSettings_;
    DabDynamicsState dynamics_;
    DabTiltShadedParameters tiltShaded_;  // the parameters that vary with tilt
    bool dynamicsConfigured_ = false;
    GPUPixelFormat intermediateFormat_ = GPUPixelFormat::RGBA16;
    bool perStroke_ = true;
    bool wet_ = false;
    bool direct_ = false;
};

}  // namespace tamborelle
