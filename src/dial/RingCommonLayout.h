// What the smoothing and undo rings lay out alike: the centre and base radius
// (round the dial resting on the screen, else the ring's own place with a
// 14 mm hole), the hand's orientation, the square frame and its texture, the
// label's anchor beside the outermost ring, arc ends as cosine and sine, and
// the percentages their labels show. Lengths are render-target pixels unless
// a name says DIPs; angles are degrees.
#pragma once

#include <cstdint>
#include <string>

#include "core/color/TRGBColor.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"

namespace tamborelle {

// The hole an anchored ring leaves round the dial resting on the screen: half
// the width of the dial's contact rectangle (DIPs).
double RingHoleRadiusForContact(const DoubleRect& contactBounds);

struct RingPlacementInputs {
    double dpi = 96.0;
    bool anchored = false;
    DoublePoint centreDips;  // the clamped free position, or the anchor
    double anchoredHolePixels = 0.0;
    bool leftHanded = false;
};

struct RingPlacement {
    double mm = 96.0 / 25.4;  // pixels per millimetre
    DoublePoint centrePixels;
    double baseRadius = 0.0;
    double orientation = 90.0;   // 270 for a left-handed user
    double labelDistance = 0.0;  // 20 mm round the dial, 14 mm free
    double outerRadius = 0.0;    // set by the ring
    DoubleRect framePixels;
    std::int32_t textureWidth = 2;
    std::int32_t textureHeight = 2;
};

RingPlacement PlaceRing(const RingPlacementInputs& in);
// The square frame round the centre out to outerRadius and the texture's size.
void FinishRingFrame(RingPlacement& placement, double outerRadius);
// The label's anchor: beside the band from inner to outer, half the label
// distance further out, on the orientation's side.
DoublePoint RingLabelAnchor(const RingPlacement& placement, double inner, double outer);
// cos and sin of an angle brought into [0, 360) first.
void RingAngleCosSin(double degrees, float (&out)[2]);
// The orientation in [0, 360), / 360.
float RingOrientationTurn(const RingPlacement& placement);

// What every ring block holds alike, from the placement (after its frame)
// and the label's band: the tint (controls colour x 0.8, alpha 0.8), centre,
// base radius, texture size, orientation, label distance and anchor.
template <typename Block>
void FillRingBlockCommon(Block& b, const RingPlacement& p, const TRGBColor& controls, double labelInner,
                         double labelOuter) {
    b.tint[0] = controls.red * 0.8f;
    b.tint[1] = controls.green * 0.8f;
    b.tint[2] = controls.blue * 0.8f;
    b.tint[3] = 0.8f;
    b.centre[0] = static_cast<float>(p.centrePixels.x);
    b.centre[1] = static_cast<float>(p.centrePixels.y);
    b.baseRadius = static_cast<float>(p.baseRadius);
    b.textureSize[0] = p.textureWidth;
    b.textureSize[1] = p.textureHeight;
    RingAngleCosSin(p.orientation, b.orientation);
    b.orientationTurn = RingOrientationTurn(p);
    b.labelDistance = static_cast<float>(p.labelDistance);
    const DoublePoint anchor = RingLabelAnchor(p, labelInner, labelOuter);
    b.labelAnchor[0] = static_cast<float>(anchor.x);
    b.labelAnchor[1] = static_cast<float>(anchor.y);
}
// "72.0%": the whole percent of fraction, a point, its first decimal digit
// truncated (after a ten-thousandth of a percent for the float error). The
// float form computes fraction x 100 in single precision.
std::u16string RingPercent(double fraction);
std::u16string RingPercentFloat(float fraction);

}  // namespace tamborelle
