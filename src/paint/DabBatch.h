// DabBatch: the dabs waiting to be drawn together, up to four lanes of one
// dab constant block, with the rectangle each symmetric copy covers. The
// applicator adds dabs; when the batch is full it draws it (one pass per
// covered rectangle) and clears it.
#pragma once

#include <array>
#include <cstdint>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/LongRect.h"
#include "layers/DirtyTileBitmap.h"
#include "paint/DabBatchBlocks.h"
#include "paint/DirtyRegion.h"

namespace tamborelle {

// One dab as the dynamics computed it.
struct DabRecord {
    float paperOffsetX = 0.0f, paperOffsetY = 0.0f;
    float bleed = 1.0f, resaturation = 1.0f;
    float outerRadius = 1.0f, radius = 1.0f;
    float feather = 0.0f, roundness = 1.0f;
    float tipOpacity = 1.0f, accumulation = 1.0f, penetration = 1.0f;
    // The values the tilt shading moves toward.
    float tiltBleed = 0.0f, tiltAccumulation = 0.0f, featherTarget = 0.0f, tiltTipOpacity = 0.0f;
    float tiltPenetration = 0.0f, tiltResaturation = 0.0f;
    float tiltShadingFactor = 0.0f;
    float tipMipLevel = 0.0f;
    bool tiltShading = false;
};

struct DabFlipRecord {
    float scaleX = 1.0f, flippedX = 0.0f, scaleY = 1.0f, flippedY = 0.0f;
    float angle = 0.0f;  // degrees
};

// Which parameters take their tilt-shaded copy.
struct DabTiltShadedParameters {
    bool tipOpacity = false, penetration = false, feather = false, accumulation = false;
    bool bleed = false, resaturation = false;
};

// The paper of a dab applied per dab: the paper transform's matrix, the
// stroke's paper offset and the scale.
struct DabPaper {
    std::array<float, 4> matrix{1.0f, 0.0f, 0.0f, 1.0f};
    float offsetX = 0.0f, offsetY = 0.0f;
    float scale = 1.0f;
};

// The size of one paper texel in canvas pixels: the paper's own scale times
// the preset's multiplier over its largest value, 8. The package's papers are
// drawn with their grain at one texel a pixel, so the default multiplier reads
// them so and repeats them every paper side; a smaller multiplier makes the
// grain finer (the texture is then read from the mip level that fits). A
// scale or multiplier that is not positive reads as 1 and 8.
float PaperTexelSize(float paperScale, float multiplier);

class DabBatch {
  public:
    static constexpr int kCopies = DirtyRegion::kRectCount;

    // The target's size; maxDabs is 4, or 1 for wet paint.
    void Reset(std::int32_t targetWidth, std::int32_t targetHeight, int maxDabs);

    // The dab's rectangle: centre ± (outer radius + 3 / roundness + 3), floor
    // and ceiling, clipped to the target.
    LongRect DabRect(const DoublePoint& position, const DabRecord& dab,
                     DoubleRect* unclipped = nullptr) const;

    // Adds a dab at copy index (0 the stroke, 1 to 9 its copies). A dab that
    // covers nothing of the target adds nothing, not even a dirty rectangle,
    // and returns false; otherwise out's rectangle of that copy grows by the
    // dab's and touched (when given) marks its tiles. paper is null when the
    // paper is not applied per dab.
    bool Add(int copyIndex, const DoublePoint& position, const DabRecord& dab, const DabFlipRecord& flip,
             const std::array<float, 4>& color, const DabPaper* paper, const DabTiltShadedParameters& shaded,
             DirtyRegion& out, DirtyTileBitmap* touched);

    bool IsFull() const { return count_ >= maxDabs_; }
    int Count() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    int LastCopyIndex() const { return lastCopy_; }
    // The block with the count written in.
    const DabConstants& Block();
    const std::array<LongRect, kCopies>& Rects() const { return rects_; }
    const DirtyRegion& DoubleRects() const { return doubleRects_; }
    // The union of the copies' rectangles.
    LongRect Bounds() const;
    // The tip of every dab: its pixel size and scale, and its aspect.
    void SetTip(const Vec4& tip, float aspectX, float aspectY) {
        block_.tip = tip;
        block_.tipAspectX = aspectX;
        block_.tipAspectY = aspectY;
    }
    // After drawing: no dabs, no rectangles (the block's lanes are overwritten by the next dabs).
    void Clear();

  private:
    DabConstants block_{};
    std::array<LongRect, kCopies> rects_{};
    DirtyRegion doubleRects_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    int maxDabs_ = 4;
    int count_ = 0;
    int lastCopy_ = 0;
};

}  // namespace tamborelle
