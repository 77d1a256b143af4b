/*
 * Turns a ring's placement inputs into pixel geometry and formats the percentages its label shows.
 * PlaceRing comes first and converts DIPs and millimetres to pixels; the outer radius is then
 * handed to FinishRingFrame, which adds the frame and texture size. The label anchor and
 * orientation helpers read the placement that PlaceRing filled. No state is kept between calls.
 */
#include "dial/RingCommonLayout.h"

#include <cmath>

#include "dial/BrushRingLayout.h"

namespace tamborelle {

namespace {

constexpr double kRingLayoutPi = 3.14159265358979323846;

// tenths must be 0 to 9, as it becomes a single character.
std::u16string PercentText(long long whole, int tenths) {
    std::u16string text;
    for (const char c : std::to_string(whole)) {
        text += static_cast<char16_t>(c);
    }
    text += u'.';
    text += static_cast<char16_t>(u'0' + tenths);
    text += u'%';
    return text;
}

}  // namespace

double RingHoleRadiusForContact(const DoubleRect& contactBounds) {
    return contactBounds.Width() * 0.5;
}

RingPlacement PlaceRing(const RingPlacementInputs& in) {
    RingPlacement p;
    const double dpi = in.dpi > 0.0 ? in.dpi : 96.0;
    const double scale = dpi / 96.0;
    p.mm = dpi / 25.4;
    p.centrePixels = {in.centreDips.x * scale, in.centreDips.y * scale};
    // The anchored hole is already in pixels, so only the free ring's 14 mm are converted: about
    // 79.4 pixels at 144 DPI.
    p.baseRadius = in.anchored ? in.anchoredHolePixels : 14.0 * p.mm;
    p.orientation = in.leftHanded ? 270.0 : 90.0;
    p.labelDistance = (in.anchored ? 20.0 : 14.0) * p.mm;
    return p;
}

void FinishRingFrame(RingPlacement& p, double outerRadius) {
    p.outerRadius = outerRadius;
    const DoublePoint c = p.centrePixels;
    p.framePixels = {c.x - outerRadius, c.y - outerRadius, c.x + outerRadius, c.y + outerRadius};
    const DoubleRect& f = p.framePixels;
    // Floor on both sides makes a zero-radius frame 2 x 2 at any centre; ceil would give 3 at a
    // fractional one such as 100.5.
    if (f.IsEmpty()) {
        p.textureWidth = static_cast<std::int32_t>(std::floor(f.right) - std::floor(f.left) + 2.0);
        p.textureHeight = static_cast<std::int32_t>(std::floor(f.bottom) - std::floor(f.top) + 2.0);
        return;
    }
    p.textureWidth = static_cast<std::int32_t>(std::ceil(f.right) - std::floor(f.left) + 2.0);
    p.textureHeight = static_cast<std::int32_t>(std::ceil(f.bottom) - std::floor(f.top) + 2.0);
}

DoublePoint RingLabelAnchor(const RingPlacement& p, double inner, double outer) {
    // The negative d puts the anchor right of the centre at 90 degrees and left at 270: a band
    // from 60 to 80 with label distance 40 gives 90 pixels out.
    const double d = -(inner + outer) / 2.0 - p.labelDistance / 2.0;
    const double a = p.orientation * kRingLayoutPi / 180.0;
    return {p.centrePixels.x - std::sin(a) * d, p.centrePixels.y + std::cos(a) * d};
}

void RingAngleCosSin(double degrees, float (&out)[2]) {
    const double r = NormalizeRingAngle(degrees) * 0.017453292;
    out[0] = static_cast<float>(std::cos(r));
    out[1] = static_cast<float>(std::sin(r));
}

// Shares reach here a hair under the decimal they stand for (1 - 0.28f is
// 0.71999999): a ten-thousandth of a percent more keeps their digit.
constexpr double kPercentNudge = 1e-4;

float RingOrientationTurn(const RingPlacement& placement) {
    return static_cast<float>(NormalizeRingAngle(placement.orientation) / 360.0);
}

std::u16string RingPercent(double fraction) {
    const double shown = fraction * 100.0 + kPercentNudge;
    const double whole = std::trunc(shown);
    // The digit is cut, not rounded: 0.4567 gives 45.6%.
    return PercentText(static_cast<long long>(whole), static_cast<int>(std::trunc((shown - whole) * 10.0)));
}

std::u16string RingPercentFloat(float fraction) {
    const float shown = fraction * 100.0f + static_cast<float>(kPercentNudge);
    const float whole = std::trunc(shown);
    return PercentText(static_cast<long long>(whole), static_cast<int>(std::trunc((shown - whole) * 10.0f)));
}

}  // namespace tamborelle
