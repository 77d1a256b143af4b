// BrushColorApplicator: the paint applicator of every colour brush (eraser,
// brush, airbrush, pencil, marker, pen, nib, chalk, blender) and of the stroke
// preview. The base places the dabs; this class configures the stroke from the
// preset (wetness, shaders, tip, paper, whether it paints straight into the
// layer), listens to the viewer's palette and symmetry while the stroke is
// drawn, and hands each dab from its DabGenerator to its DabRenderer, which
// draws into the target its StrokeBuffer keeps.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "core/SymmetryParams.h"
#include "core/color/ColorChangeNotificationParticipant.h"
#include "journal/PageParamsParticipants.h"
#include "paint/BasePaintApplicator.h"
#include "paint/BrushApplicatorOptions.h"
#include "paint/DabGenerator.h"
#include "paint/DabRenderer.h"
#include "paint/PaintingShaderChoice.h"
#include "paint/StrokeBuffer.h"
#include "paint/TileTracker.h"

namespace tamborelle {

class BrushColorApplicator;
class GPUPixelShader;
class JitterProvider;
class PaintSpec;
class PaperTexture;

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

// The front of the colour brush engine: the base places the dabs, the
// generator decides what each looks like, the renderer draws them and the
// stroke buffer brings them into the layer.
class BrushColorApplicator final : public BasePaintApplicator {
  public:
    static constexpr int kConstantBufferRing = DabRenderer::kConstantBufferRing;
    static constexpr std::int32_t kTileSize = StrokeBuffer::kTileSize;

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

    bool HasBatchedDabs() const override { return !renderer_.IsBatchEmpty() || renderer_.HasQueued(); }
    bool HasUndrawnDabs() const override { return !renderer_.IsBatchEmpty() || DrawnDabCount() > 0; }
    std::int32_t PendingDabCount() const override { return renderer_.BatchCount() + DrawnDabCount(); }
    void SetStrokeFlag() override {}
    void ClearStrokeFlag() override {}

    // Whether the dabs go straight into the layer (no stroke buffer).
    bool PaintsDirectly() const { return direct_; }
    bool IsWet() const { return wet_; }
    const PaintingShaderChoice& ShaderChoice() const { return choice_; }
    std::int32_t LiveParameter() const { return generator_.LiveParameter(); }
    const BrushApplicatorOptions& Options() const { return generator_.Options(); }
    const std::shared_ptr<JitterProvider>& Jitter() const { return generator_.Jitter(); }
    // The colour the dabs are laid in (before the colour jitter), {r, g, b, bleed or 1}.
    const std::array<float, 4>& StrokeColor() const { return generator_.StrokeColor(); }
    // The notifiers made for a viewer (null without one; the symmetry one also
    // without symmetric copies).
    const std::shared_ptr<BrushColorApplicatorNotifier>& ColorNotifier() const { return colorNotifier_; }
    const std::shared_ptr<BrushSymmetryApplicatorNotifier>& SymmetryNotifier() const {
        return symmetryNotifier_;
    }
    // Each dab batch of the stroke, in the order they are laid, as it goes to
    // be drawn (DabRenderer::WatchBatches).
    void WatchDabBatches(DabRenderer::BatchWatcher watcher) { renderer_.WatchBatches(std::move(watcher)); }
    // The integer rectangles of every dab drawn so far (their union holds all paint).
    const LongRect& DabBounds() const { return renderer_.DabBounds(); }
    // Dabs drawn since the stroke's tile tracking began, copies included.
    std::int64_t StrokeDabCount() const { return renderer_.StrokeDabCount(); }
    // Dab passes drawn since then: each takes one copy of the target under it
    // (a wait for the passes before it on most devices).
    std::int64_t StrokePassCount() const { return renderer_.StrokePassCount(); }
    // The tiles the layer's tracker saved: those of every marked rectangle.
    const TileTracker& LayerTracker() const { return buffer_.LayerTracker(); }
    // Whether the dabs read the paper's grain, and whether they stamp a tip image.
    bool PaintsOnPaper() const { return renderer_.Paper() != nullptr; }
    bool UsesTipImage() const { return renderer_.HasTipImage(); }
    // Whether the composite applies the paper to the whole stroke instead.
    bool PaperAtComposite() const { return buffer_.PaperAtComposite(); }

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
    // The stroke's wetness, shaders, tip and paper from the preset.
    void Configure();
    // The mask shape's page block from the options, for a layer of this size.
    void BuildMaskShape();
    void ChooseShaders();
    // The blended form of a mask dab shader (kept per hub), or null.
    std::shared_ptr<GPUPixelShader> MaxBlendForm(std::string_view file) const;
    void AddDabToBatch(int copyIndex, const GeneratedDab& dab, DirtyRegion& out);
    // The full batch into the renderer's queue, the tiles under it saved first.
    void QueueDabBatch();
    DabPassTarget PassTarget();

    DabGenerator generator_;
    DabRenderer renderer_;
    StrokeBuffer buffer_;
    std::shared_ptr<BrushColorApplicatorNotifier> colorNotifier_;
    std::shared_ptr<BrushSymmetryApplicatorNotifier> symmetryNotifier_;
    // The palette the colour notifier was given to, until the stroke ends.
    std::shared_ptr<ColorPalette> notifiedPalette_;
    bool symmetryNotified_ = false;

    PaintingShaderChoice choice_;
    std::shared_ptr<GPUPixelShader> compositeShader_;
    std::shared_ptr<PaperTexture> paperSource_;
    std::shared_ptr<GPUTexture2D> compositePaper_;  // the paper the composite applies, or null
    bool perStroke_ = true;
    bool wet_ = false;
    bool direct_ = false;
    // The mask shape's page block while the page's mask shape is visible.
    std::optional<ShapeOverlayGeometry> maskShape_;
};

}  // namespace tamborelle
