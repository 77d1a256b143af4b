/*
 * Collects dabs into the lanes of one constant block and tracks the area they cover, both clipped
 * to the target and unclipped. Reset sets the target size and lane limit. Add then asks DabRect
 * for the dab's area and, only if some of it lies on the target, fills the next lane and grows the
 * rectangles. A drawer reads the result through Block, which writes the count in, and calls Clear
 * before adding more.
 */
#include "paint/DabBatch.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/PointGeometry.h"

namespace tamborelle {

void DabBatch::Reset(std::int32_t targetWidth, std::int32_t targetHeight, int maxDabs) {
    width_ = std::max(targetWidth, 0);
    height_ = std::max(targetHeight, 0);
    // The block has four lanes, so a larger limit would let Add index past its arrays.
    maxDabs_ = std::clamp(maxDabs, 1, 4);
    // This zeroes the tip fields too, so SetTip has to come after Reset; Clear alone keeps them.
    block_ = DabConstants{};
    Clear();
}

LongRect DabBatch::DabRect(const DoublePoint& position, const DabRecord& dab, DoubleRect* unclipped) const {
    // A roundness of zero or less would divide by zero below; 0.01 caps that term at 300 pixels.
    const double roundness = dab.roundness > 0.0f ? static_cast<double>(dab.roundness) : 0.01;
    const double outer = dab.outerRadius;
    // With outer radius 10 and roundness 0.5 the reach is 10 + 6 + 3 = 19, so a dab at x = 20
    // spans 1 to 39.
    const double reach = outer + 3.0 / roundness + 3.0;
    const DoubleRect r{position.x - reach, position.y - reach, position.x + reach, position.y + reach};
    // Written before the early returns, so the caller gets it even when the clipped result is
    // empty.
    if (unclipped != nullptr) {
        *unclipped = r;
    }
    // NaN or infinity must stop here, since converting it to an integer below would be undefined.
    if (width_ < 1 || height_ < 1 || !std::isfinite(reach) || !std::isfinite(position.x) ||
        !std::isfinite(position.y)) {
        return {};
    }
    // Clipping happens in double, so a far-off position is brought within the target's range
    // before the cast to 32 bits.
    const double left = std::max(std::floor(r.left), 0.0);
    const double top = std::max(std::floor(r.top), 0.0);
    const double right = std::min(std::ceil(r.right), static_cast<double>(width_));
    const double bottom = std::min(std::ceil(r.bottom), static_cast<double>(height_));
    if (left >= right || top >= bottom) {
        return {};
    }
    return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right),
            static_cast<std::int32_t>(bottom)};
}

float PaperTexelSize(float paperScale, float multiplier) {
    constexpr float kLargestMultiplier = 8.0f;
    const float scale = paperScale > 0.0f ? paperScale : 1.0f;
    const float factor = multiplier > 0.0f ? std::min(multiplier, kLargestMultiplier) : kLargestMultiplier;
    // Scale 1 with multiplier 2 gives 1 × 2 / 8 = 0.25 canvas pixels per texel.
    return scale * factor / kLargestMultiplier;
}

bool DabBatch::Add(int copyIndex, const DoublePoint& position, const DabRecord& dab,
                   const DabFlipRecord& flip, const std::array<float, 4>& color, const DabPaper* paper,
                   const DabTiltShadedParameters& shaded, DirtyRegion& out, DirtyTileBitmap* touched) {
    // A full batch also returns false, like a dab off the target, so callers must check IsFull
    // first or the dab is lost.
    if (copyIndex < 0 || copyIndex >= kCopies || IsFull()) {
        return false;
    }
    DoubleRect exact;
    const LongRect rect = DabRect(position, dab, &exact);
    if (rect.IsEmpty()) {
        return false;
    }
    const auto lane = static_cast<std::size_t>(count_);
    DabConstants& b = block_;
    b.flips[lane] = {flip.scaleX, flip.scaleY, flip.flippedX, flip.flippedY};
    // The half moves the position to the pixel-centre convention of the block.
    b.center[lane] = {static_cast<float>(position.x + 0.5), static_cast<float>(position.y + 0.5), 0.0f, 0.0f};
    if (paper != nullptr) {
        b.paperMatrix[lane] = paper->matrix;
        const float scale = paper->scale > 0.0f ? paper->scale : 1.0f;
        // A scale of 0.25 gives mip level log2(4) = 2; a scale above 1 gives a negative level.
        b.paper[lane] = {dab.paperOffsetX + paper->offsetX, dab.paperOffsetY + paper->offsetY, scale,
                         scale != 1.0f ? std::log2(1.0f / scale) : 0.0f};
    }
    b.outerRadius[lane] = dab.outerRadius;
    b.radius[lane] = dab.radius;
    b.tipMipLevel[lane] = dab.tipMipLevel;
    b.roundness[lane] = dab.roundness;
    // The tilt copies start equal to the plain values, so a parameter that isn't shaded reads the
    // same from either.
    b.hardness[lane] = b.hardnessTilt[lane] = 1.0f - dab.feather;
    b.tipOpacity[lane] = b.tipOpacityTilt[lane] = dab.tipOpacity;
    b.accumulation[lane] = b.accumulationTilt[lane] = dab.accumulation;
    b.penetration[lane] = b.penetrationTilt[lane] = dab.penetration;
    b.tiltShading[lane] = 0.0f;
    b.color[lane] = color;
    // Bleed and resaturation have no lanes: the last dab added sets them for the whole batch.
    b.bleed = b.bleedOrShadedResaturation = dab.bleed;
    b.resaturation = b.resaturationOrShadedBleed = dab.resaturation;
    if (dab.tiltShading) {
        const float f = dab.tiltShadingFactor;
        // Linear step toward the target: value 1, target 0 and factor 0.25 give 0.75.
        auto shade = [f](float value, float target) { return value + f * (target - value); };
        if (shaded.tipOpacity) {
            b.tipOpacityTilt[lane] = shade(dab.tipOpacity, dab.tiltTipOpacity);
        }
        if (shaded.penetration) {
            b.penetrationTilt[lane] = shade(dab.penetration, dab.tiltPenetration);
        }
        if (shaded.feather) {
            // The feather is shaded first and then inverted, because its target is a feather, not
            // a hardness.
            b.hardnessTilt[lane] = 1.0f - shade(dab.feather, dab.featherTarget);
        }
        if (shaded.accumulation) {
            b.accumulationTilt[lane] = shade(dab.accumulation, dab.tiltAccumulation);
        }
        if (shaded.bleed) {
            b.resaturationOrShadedBleed = shade(dab.bleed, dab.tiltBleed);
        }
        if (shaded.resaturation) {
            b.bleedOrShadedResaturation = shade(dab.resaturation, dab.tiltResaturation);
        }
        b.tiltShading[lane] = f;
    }
    const double turn = -static_cast<double>(flip.angle) * kRadiansPerDegree;
    b.cosAngle[lane] = static_cast<float>(std::cos(turn));
    b.sinAngle[lane] = static_cast<float>(std::sin(turn));

    const auto copy = static_cast<std::size_t>(copyIndex);
    // The clipped integer rectangles accumulate per copy, while doubleRects_ keeps the unclipped
    // extent.
    rects_[copy] = UnionOfRects(rects_[copy], rect);
    doubleRects_.rects[copy].Union(exact);
    const DoubleRect asDouble{static_cast<double>(rect.left), static_cast<double>(rect.top),
                              static_cast<double>(rect.right), static_cast<double>(rect.bottom)};
    out.rects[copy].Union(asDouble);
    ++count_;
    lastCopy_ = copyIndex;
    if (touched != nullptr) {
        touched->MarkRect(rect.left, rect.top, rect.right, rect.bottom);
    }
    return true;
}

const DabConstants& DabBatch::Block() {
    // The count reaches the block only here, so a block read any other way could carry a stale
    // one.
    block_.dabCount = count_;
    return block_;
}

LongRect DabBatch::Bounds() const {
    LongRect bounds;
    for (const LongRect& r : rects_) {
        bounds = UnionOfRects(bounds, r);
    }
    return bounds;
}

void DabBatch::Clear() {
    // lastCopy_ is left alone, so LastCopyIndex still names the last dab's copy after a clear.
    count_ = 0;
    rects_.fill(LongRect{});
    doubleRects_.Clear();
}

}  // namespace tamborelle
