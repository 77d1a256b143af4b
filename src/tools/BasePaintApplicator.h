// BasePaintApplicator: the receiver of one brush stroke. This part of it is the
// stroke's geometry: it walks each new segment of the pen path and places dabs
// at even distances, interpolating the pen's measurements between samples; it
// takes the spacing from the last dab's tip; it holds back the first dab of a
// tip that turns with the stroke until the stroke has a direction; and it keeps
// the symmetry block. What a dab looks like is the subclass's `ComputeDab`.
#pragma once

#include <memory>

#include "core/SymmetryParams.h"
#include "input/PointerSample.h"
#include "tools/ApplicatorSymmetry.h"
#include "tools/DirtyRegion.h"

namespace tamborelle {

// The spacing inputs a stroke takes from its brush shape.
struct DabSpacingSettings {
    double spacing = 0.1;         // fraction of the dab size
    double minimumSpacing = 1.0;  // pixels
    // The tip's nominal diameter: the size the spacing uses until a dab has
    // recorded its own (a first dab that was culled records none).
    double nominalDabSize = 1.0;
};

class BasePaintApplicator : public std::enable_shared_from_this<BasePaintApplicator> {
  public:
    // No dab step is ever shorter than this, whatever the spacing and sizes
    // say: a zero step would place dabs forever at one point.
    static constexpr double kMinimumDabStep = 0.1;
    // Movements shorter than this have no direction.
    static constexpr double kMinimumMovement = 0.0001;

    virtual ~BasePaintApplicator() = default;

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
    // One dab at the sample's position; continuing is false for the first dab
    // of a segment. The subclass records the tip it drew (RecordDabTip).
    virtual void ComputeDab(const PointerSample& sample, DirtyRegion& out, bool continuing) = 0;
    // The layer image's GPU copy was written.
    virtual void MarkLayerWrittenOnGPU() {}
    // Frame-timer seconds.
    virtual double NowSeconds() const;

    void RecordDabTip(float size, float angleRadians, float roundness) {
        lastDabSize_ = size;
        lastDabAngle_ = angleRadians;
        lastDabRoundness_ = roundness;
    }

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

  private:
    void Step(const PointerSample& sample, DirtyRegion& out, bool wholeStroke);
    void DrawFirstDab(const PointerSample& at, DirtyRegion& out);
};

}  // namespace tamborelle
