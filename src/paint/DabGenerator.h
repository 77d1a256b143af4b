// DabGenerator: what each dab of a colour brush stroke looks like and where it
// and its symmetric copies go, computed on the CPU from the preset, its shape,
// the pen sample and the jitter channels (no GPU): the dynamics settled at the
// stroke's first dab, the size and the other parameters, the angle, the
// scatter, the paper offset jitter, the tip's flips and mip level, the colour
// jitter, and the copies of the page's symmetry.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/color/THSLColor.h"
#include "core/geometry/DoublePoint.h"
#include "paint/ApplicatorSymmetry.h"
#include "paint/BrushApplicatorOptions.h"
#include "paint/DabBatch.h"
#include "paint/DabColorJitter.h"
#include "paint/DabDynamics.h"
#include "paint/DabJitterChannels.h"
#include "paint/ToolType.h"

namespace tamborelle {

class JitterProvider;
class PaintSpec;
struct BrushShapeParameters;
struct PaintSpecParameters;

// The dynamics flags and jitter amounts of a preset and its shape, taken from
// the preset's field table: every "<parameter>VariesWith<input>" flag and every
// parameter jitter lands in its slot.
void FillDynamicsFromPreset(const PaintSpecParameters& params, const BrushShapeParameters& shape,
                            DabDynamicsSettings& settings);

// What the stroke tells the generator at each dab.
struct DabStrokeState {
    ToolType tool = ToolType::Brush;
    bool firstDirectionKnown = false;
    float initialDirection = 0.0f;
    float currentDirection = 0.0f;
    const ApplicatorSymmetry* symmetry = nullptr;  // null: no copies
};

// The tip and paper the dabs are drawn with, as far as their shape depends on them.
struct DabTipFacts {
    bool image = false;      // a tip image is stamped
    float pixelSize = 0.0f;  // the longer side of the tip image
    std::int32_t mipLimit = 0;
    bool paperPerDab = false;  // the dabs read the paper's grain
};

// One dab and where it and its copies go.
struct GeneratedDab {
    DabRecord dab;
    DabFlipRecord flip;
    DabTiltShadedParameters tiltShaded;
    std::array<float, 4> color{};
    // The size and angle (degrees) the spacing follows, drawn or culled.
    float tipSize = 0.0f;
    float angle = 0.0f;
    // The dab itself is placement 0; count 0: nothing is drawn.
    struct Placement {
        DoublePoint position;
        float angle = 0.0f;
    };
    std::array<Placement, DabBatch::kCopies> placements{};
    int count = 0;
};

class DabGenerator {
  public:
    void Bind(std::shared_ptr<PaintSpec> spec, std::shared_ptr<JitterProvider> jitter);
    BrushApplicatorOptions& Options() { return options_; }
    const BrushApplicatorOptions& Options() const { return options_; }
    std::int32_t LiveParameter() const { return liveParameter_; }
    void SetLiveParameter(std::int32_t parameter) { liveParameter_ = parameter; }
    const std::shared_ptr<PaintSpec>& Spec() const { return spec_; }
    const std::shared_ptr<JitterProvider>& Jitter() const { return jitter_; }

    // A new stroke: its colour (white when erasing; a wet stroke's alpha holds
    // the bleed), fresh jitter channels, and the dynamics settled again at the
    // first dab.
    void BeginStroke(bool wet);
    // The tip the dabs are drawn with, once the stroke's resources are bound.
    void SetTip(const DabTipFacts& tip) { tip_ = tip; }
    // The side of the square that holds the stroke's largest dab (the size
    // bound of every dab and a wet stroke's pickup), from the shape as it is now.
    std::int32_t ComputeExtent(bool wet);
    std::int32_t Extent() const { return dabExtent_; }

    // A well's colour (hue, saturation, lightness) as the stroke's colour.
    void TakeWellColor(const THSLColor& color);
    // The colour the dabs are laid in (before the colour jitter), {r, g, b, bleed or 1}.
    const std::array<float, 4>& StrokeColor() const { return strokeColor_; }

    // The next dab at the sample.
    GeneratedDab Next(const PointerSample& sample, const DabStrokeState& stroke);

    // The settings the dynamics were settled from (after the first dab).
    const DabDynamicsSettings& DynamicsSettings() const { return dynamicsSettings_; }
    const DabDynamicsState& Dynamics() const { return dynamics_; }

  private:
    void ConfigureDynamics(const PointerSample& sample);
    // The dab's angle from the shape, the pen (tilt, twist, barrel) or the
    // stroke's direction, as the preset asks.
    DabAngle PenAngle(const PointerSampleData& d, float baseAngle, const DabStrokeState& stroke) const;
    // The dab's angle moved by the angle jitter, in [0, 360).
    float JitteredAngle(float angle);
    // The dab's position moved by the scatter along a jittered direction.
    DoublePoint Scattered(const DoublePoint& position, float outerRadius, float currentDirection);
    // The dab's paper offset moved by the paper jitter, and its flips and mip level.
    void PaperAndTip(DabRecord& dab, DabFlipRecord& flip);

    std::shared_ptr<PaintSpec> spec_;
    std::shared_ptr<JitterProvider> jitter_;
    BrushApplicatorOptions options_;
    std::int32_t liveParameter_ = kLiveParameterNone;
    DabJitterChannels channels_;
    DabColorJitter colorJitter_;
    DabColorJitterSettings colorJitterSettings_;
    bool colorJitterActive_ = false;
    DabTipFacts tip_;
    std::array<float, 4> strokeColor_{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 4> dabColor_{0.0f, 0.0f, 0.0f, 1.0f};  // the stroke colour, jittered per dab
    // The side of the square that holds the stroke's largest dab.
    std::int32_t dabExtent_ = 1024;
    // The tip size when the stroke began, and half the largest size a dab may
    // take while the dial adjusts the size.
    float strokeTipSize_ = 1.0f;
    float sizeLimit_ = 819.2f;
    DabDynamicsSettings dynamicsSettings_;
    DabDynamicsState dynamics_;
    DabTiltShadedParameters tiltShaded_;  // the parameters that vary with tilt
    bool dynamicsConfigured_ = false;
};

}  // namespace tamborelle
