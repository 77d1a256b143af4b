// BasePaintApplicator: the receiver of one brush stroke. It walks each new
// segment of the pen path and places dabs at even distances, interpolating the
// pen's measurements between samples; it takes the spacing from the last dab's
// tip; it holds back the first dab of a tip that turns with the stroke until
// the stroke has a direction; and it keeps the symmetry block. It also owns the
// stroke's GPU timing: the painting sink of each operation (recorded command
// lists for the render loop, or drawing at once on the immediate context), the
// pacing of mid-stroke submissions against the frame, the bounded end-of-stroke
// wait and the commit of one undo step. What a dab looks like, and how a batch
// of dabs is drawn, is the subclass's (`ComputeDab`, `FlushDabBatch`).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/SymmetryParams.h"
#include "gpu/BrushTipGPUSink.h"
#include "input/PointerSample.h"
#include "layers/DirtyTileBitmap.h"
#include "paint/ApplicatorSymmetry.h"
#include "paint/DirtyRegion.h"
#include "paint/ToolType.h"

namespace tamborelle {

class GPUContext;
class GPUResources;
class GPUTexture2D;

// The page's selection as a stroke reads it: whether there is one, whether it
// is inverted, and its mask (one channel, the page's size) on the GPU. A
// selection without a mask texture could not be read: the stroke is refused
// rather than painted outside it.
struct StrokeSelection {
    bool active = false;
    bool inverted = false;
    std::shared_ptr<GPUTexture2D> mask;
};

// The page a stroke paints on: its current layer's texture, its selection, the
// undo step of a finished stroke and the modified mark. The page form of an
// applicator is made on one; the target form has none.
class StrokePageLink : public GPUPaintPage {
  public:
    // The current layer's GPU texture opened for writing on the context; null
    // when there is no layer (no page, journal closing or not ready).
    virtual std::shared_ptr<GPUTexture2D> LayerTextureForWriting(GPUContext& context) = 0;
    // The page's selection, its mask made resident on the GPU (inactive without one).
    virtual StrokeSelection SelectionForWriting(GPUContext& context) = 0;
    // One undo step over the touched tiles, edit kind the tool.
    virtual void RecordStrokeUndo(const DirtyTileBitmap& touchedTiles, ToolType editKind) = 0;
    // The layer's GPU copy was written.
    virtual void MarkLayerWrittenOnGPU() = 0;
    // The stroke's last GPU work ran after its undo step was committed (the
    // end of the stroke stopped waiting for it): the layer's GPU copy is the
    // picture again, so a save that read it before writes it once more. Runs
    // on whichever thread runs the queued GPU work, with the GPU mutex held.
    virtual void MarkLayerWrittenAfterCommit() = 0;
    virtual void MarkModified() = 0;
    // An eraser stroke will leave holes: the layer is no longer known to be
    // opaque (what preserves transparency then keeps the holes). A page that
    // keeps no such flag may ignore the notice.
    virtual void ClearLayerOpaqueFlag() {}
};

// The spacing inputs a stroke takes from its brush shape.
struct DabSpacingSettings {
    double spacing = 0.1;         // fraction of the dab size
    double minimumSpacing = 1.0;  // pixels
    // The tip's nominal diameter: the size the spacing uses until a dab has
    // recorded its own (a first dab that was culled records none).
    double nominalDabSize = 1.0;
};

class BasePaintApplicator : public std::enable_shared_from_this<BasePaintApplicator>,
                            public GPUPaintApplicator {
  public:
    // How long the end of a stroke waits for its queued GPU work before it gives
    // up on the render loop (the work stays queued and runs on a later frame).
    static constexpr std::chrono::milliseconds kEndStrokeWait{2000};
    // Mid-stroke submissions wait for this many dabs or this many square pixels.
    static constexpr int kSubmitDabCount = 4;
    static constexpr double kSubmitArea = 128.0;
    // No dab step is ever shorter than this, whatever the spacing and sizes
    // say: a zero step would place dabs forever at one point.
    static constexpr double kMinimumDabStep = 0.1;
    // Movements shorter than this have no direction.
    static constexpr double kMinimumMovement = 0.0001;

    BasePaintApplicator();
    ~BasePaintApplicator() override;

    // ---- The stroke (every operation returns false without a stroke target) ----
    virtual bool BeginStroke(const PointerSample& sample);
    // Paced: in deferred mode a submission is made between samples when enough
    // is pending and the frame allows it.
    virtual bool AddSamplesWithContext(const std::vector<PointerSample>& samples, void* context);
    virtual bool AddSamples(const std::vector<PointerSample>& samples);
    virtual bool AddSampleWithContext(const PointerSample& sample, void* context);
    virtual bool AddSample(const PointerSample& sample);
    // Draws what is left, waits (bounded) for the queued GPU work, clears the
    // renderer's deferred-work flag and commits the undo step.
    virtual bool EndStroke(const PointerSample& sample);
    // The contact ended without a release (cancel, capture loss, exit): the
    // stroke ends as EndStroke ends it without a last sample; with keepPaint
    // false the layer is given back its pixels from before the stroke and no
    // undo step is recorded. False when no stroke was under way.
    virtual bool CancelStroke(bool keepPaint);
    // The stroke preview: the whole stroke at once, always drawn immediately,
    // never recorded for undo.
    virtual void RenderWholeStroke(const std::vector<PointerSample>& samples);
    virtual void PrepareStroke();
    virtual void Tick() {}
    virtual bool HasBatchedDabs() const { return false; }
    virtual bool HasUndrawnDabs() const { return false; }
    virtual std::int32_t PendingDabCount() const { return 0; }
    virtual bool FlushDue();
    virtual void FlushNow() { FlushNowWithContext(nullptr); }
    virtual void FlushNowWithContext(void* context);
    // At the start of a frame, what a stroke under way still holds back: drawn
    // and submitted when enough is pending for a mid-stroke submission, or once
    // FlushDue answers true; otherwise the stroke waits for the next frame.
    // Every stroke operation that leaves work pending asks the renderer for
    // this notice, so the paint under the pen never waits for the next sample.
    // No mid-stroke submission is made while the stroke's last one still waits
    // for the render loop: on a slow renderer the submissions follow the pace
    // at which it runs them, and the end of the stroke never finds a backlog.
    void FlushHeldBack();
    // Whether enough is pending for a mid-stroke submission.
    bool EnoughToSubmit() const;
    // Deferred work of this stroke that the render loop has not run yet.
    bool SubmissionQueued() const;
    virtual void SetStrokeFlag() { strokeFlag_ = true; }
    virtual void ClearStrokeFlag() { strokeFlag_ = false; }

    std::shared_ptr<std::atomic<std::int32_t>> PendingGPUWork() override { return pendingGPUWork_; }
    bool IsDeferred() const { return deferred_; }
    bool StrokeUnderWay() const { return strokeUnderWay_; }
    bool CapturesUndo() const { return captureUndo_; }
    const DirtyTileBitmap& TouchedTiles() const { return touchedTiles_; }
    const DirtyRegion& StrokeRegion() const { return strokeRegion_; }
    std::int32_t DrawnDabCount() const { return drawnDabCount_; }
    // The page's selection limits the stroke (taken when the page form is made).
    bool SelectionActive() const { return selection_.active; }

    // Stroke start: the sector (with limit-to-sector), the first dab unless it
    // waits for a direction, lastSample := sample. Always true.
    bool StartStroke(const PointerSample& sample, DirtyRegion& out);
    // Places the dabs of the segment from lastSample to sample.
    void StepToSample(const PointerSample& sample, DirtyRegion& out);
    // The stroke preview's stepper: twist wraps into [0, 360] by repeated
    // steps of 360, and the first-dab time is stamped when the segment drew.
    void StepToSampleWholeStroke(const PointerSample& sample, DirtyRegion& out);
    // distanceToNextDab from the last dab's size, roundness and angle against
    // the direction of travel (degrees).
    void UpdateSpacing(float directionDegrees);

    void SetUpSymmetry(const SymmetryParams& params) { symmetry_.SetUp(params); }
    void UpdateMirrorCoefficients() { symmetry_.UpdateMirrorCoefficients(); }
    DoublePoint ReflectThroughBothMirrors(const DoublePoint& p) const {
        return symmetry_.ReflectThroughBothMirrors(p);
    }

    void SetDabSpacing(const DabSpacingSettings& settings) { spacingSettings_ = settings; }
    void SetOrientationFollowsDirection(bool follows) { orientationFollowsDirection_ = follows; }

    const ApplicatorSymmetry& Symmetry() const { return symmetry_; }
    const DirtyRegion& PendingRegion() const { return pendingRegion_; }
    double DistanceToNextDab() const { return distanceToNextDab_; }
    bool FirstDirectionKnown() const { return firstDirectionKnown_; }
    float InitialDirection() const { return initialDirection_; }
    float CurrentDirection() const { return currentDirection_; }
    double FirstDabTime() const { return firstDabTime_; }
    const PointerSample& LastSample() const { return lastSample_; }

  protected:
    // The page form: paints on the link's current layer.
    void AttachPage(ToolType toolType, std::shared_ptr<StrokePageLink> page,
                    std::shared_ptr<GPUResources> hub, std::shared_ptr<GPUContext> context);
    // The target form: paints into the given texture; no page and no undo.
    void AttachTarget(ToolType toolType, std::shared_ptr<GPUTexture2D> target,
                      std::shared_ptr<GPUResources> hub, std::shared_ptr<GPUContext> context);

    // What the subclass does with the GPU (nothing here).
    virtual std::shared_ptr<GPUTexture2D> GetStrokeTarget() { return layerTexture_; }
    virtual void CreateStrokeGPUResources() {}
    virtual void ReleaseStrokeGPUResources() {}
    virtual void BeginTileTracking() {}
    virtual void FlushDabBatch() {}
    // Blends what was painted since the last composite into the layer; out gets
    // the pending region.
    virtual void CompositeStroke(DirtyRegion& out) { out.Clear(); }
    // Gives the layer back its pixels from before the stroke (a cancelled
    // stroke); returns the rectangle given back.
    virtual DoubleRect RestoreLayerFromSnapshot() { return {}; }
    virtual void CommitStroke();

    // One dab at the sample's position; continuing is false for the first dab
    // of a segment. The subclass records the tip it drew (RecordDabTip).
    virtual void ComputeDab(const PointerSample& sample, DirtyRegion& out, bool continuing) = 0;
    // The layer image's GPU copy was written.
    virtual void MarkLayerWrittenOnGPU();
    // Frame-timer seconds.
    virtual double NowSeconds() const;
    // Microseconds since the hub's last vertical blank.
    virtual std::int64_t MicrosecondsSinceVBlank() const;

    void RecordDabTip(float size, float angleRadians, float roundness) {
        lastDabSize_ = size;
        lastDabAngle_ = angleRadians;
        lastDabRoundness_ = roundness;
    }

    // ---- What the subclass draws with (per dab: inline, no copies) ----
    ToolType GetToolType() const { return toolType_; }
    const std::shared_ptr<GPUResources>& Hub() const { return hub_; }
    const std::shared_ptr<GPUContext>& Context() const { return context_; }
    // The layer opened for writing, or the given target.
    const std::shared_ptr<GPUTexture2D>& LayerTexture() const { return layerTexture_; }
    const StrokeSelection& Selection() const { return selection_; }
    // The tiles a dab marks for the undo step; null when the stroke records none.
    DirtyTileBitmap* TouchedTilesForUndo() { return captureUndo_ ? &touchedTiles_ : nullptr; }
    // count more dabs went to the GPU since the last submission (the pacing
    // and the end of the stroke read the sum).
    void AddDrawnDabs(std::int32_t count) { drawnDabCount_ += count; }
    // The composite's share of the region: out gets what was painted since the
    // last composite, which joins the stroke's region and is no longer
    // pending. False, with nothing moved, when nothing was.
    bool TakePendingRegion(DirtyRegion& out) {
        out = pendingRegion_;
        if (pendingRegion_.IsEmpty()) {
            return false;
        }
        strokeRegion_.UnionWith(pendingRegion_);
        pendingRegion_.Clear();
        return true;
    }
    // The page's symmetry turned or moved mid-stroke: its angle and centre,
    // with the mirrors they give; the kind of symmetry stays the stroke's.
    void MoveSymmetry(const SymmetryParams& params) {
        symmetry_.angle = params.angle;
        symmetry_.centerX = params.centerX;
        symmetry_.centerY = params.centerY;
        symmetry_.UpdateMirrorCoefficients();
    }

  private:
    class Sink;
    // The operation's painting sink: deferred or immediate as the context is, or
    // immediate whatever it is.
    std::unique_ptr<Sink> MakeSink(bool forceImmediate);
    bool AddSamplesTo(const PointerSample* samples, std::size_t count, bool paced, void* context);
    // Draws the batch and composites; the region of the composite is returned.
    DoubleRect DrawAndComposite();
    void FinishStroke(const PointerSample* last);
    // Dabs not drawn yet, or drawn and not composited.
    bool HoldsWorkBack() const;
    // Asks the renderer for a frame-start notice while a stroke holds work back.
    void AskForFrameStartWhenHeldBack();
    void Step(const PointerSample& sample, DirtyRegion& out, bool wholeStroke);
    void DrawFirstDab(const PointerSample& at, DirtyRegion& out);

    ApplicatorSymmetry symmetry_;
    DirtyRegion strokeRegion_;
    DirtyRegion pendingRegion_;
    PointerSample lastSample_;
    DabSpacingSettings spacingSettings_;
    double distanceToNextDab_ = 0.0;
    double firstDabTime_ = -1.0;
    float lastDabAngle_ = 0.0f;  // radians
    float lastDabRoundness_ = 1.0f;
    float lastDabSize_ = 0.0f;
    float directionDegrees_ = 0.0f;
    float initialDirection_ = 0.0f;
    float currentDirection_ = 0.0f;
    bool spacingStale_ = false;
    bool orientationFollowsDirection_ = true;
    bool firstDirectionKnown_ = false;

    ToolType toolType_ = ToolType::Brush;
    std::shared_ptr<StrokePageLink> page_;
    std::shared_ptr<GPUResources> hub_;
    std::shared_ptr<GPUContext> context_;
    std::shared_ptr<GPUTexture2D> layerTexture_;  // the layer opened for writing, or the given target
    std::shared_ptr<GPUTexture2D> strokeTarget_;
    StrokeSelection selection_;
    DirtyTileBitmap touchedTiles_;
    std::int32_t drawnDabCount_ = 0;
    bool captureUndo_ = false;
    bool unflushedWork_ = false;

    std::shared_ptr<std::atomic<std::int32_t>> pendingGPUWork_;
    PaintFocusState focus_;
    bool deferred_ = false;
    bool prepared_ = false;
    bool strokeFlag_ = false;
    bool strokeUnderWay_ = false;
};

}  // namespace tamborelle
