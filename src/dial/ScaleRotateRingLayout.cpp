/*
 * Computes everything the navigation ring shows from plain input values, without touching a view
 * or the GPU. The layout stacks two bands outward from the inner radius, then derives the frame,
 * the readout anchor, the needle and the zoom arc from those radii, so the radii have to be
 * settled first. Results go both into double fields for the caller and into the float block for
 * the shader.
 */
#include "dial/ScaleRotateRingLayout.h"

#include <algorithm>
#include <cmath>

#include "dial/BrushRingLayout.h"

namespace tamborelle {

namespace {

constexpr double kNavigationRingPi = 3.14159265358979323846;

}  // namespace

std::u16string NavigationZoomText(double zoom) {
    return ColorPercentText(zoom);
}

// The hue formatter takes a fraction of a full turn, hence the division: 90 degrees goes in as
// 0.25.
std::u16string NavigationRotationText(double degrees) {
    return ColorHueText(degrees / 360.0);
}

std::u16string NavigationReadoutLine(double zoom, double degrees) {
    return NavigationZoomText(zoom) + u"\n" + NavigationRotationText(degrees);
}

std::u16string NavigationReadoutWidestLine() {
    return u"12800%\n360\u00b0";
}

// The step is added, not multiplied: 10 degrees takes a zoom of 1.0 to 1.2 and one of 4.0 to 4.2.
// No limits are applied here.
double NavigationZoomAfter(double zoom, double delta) {
    return zoom + 2.0 * delta / 100.0;
}

// From 88.5 a turn of 1 gives 89.5, which becomes 90. From 90 a turn of 0.5 lands on 90 again,
// while a turn of 1 reaches 91, because the comparisons are strict. Zero is tested apart since its
// neighbourhood spans the wrap, as with 359.5 and 0.5.
double NavigationRotationAfter(double degrees, double delta) {
    const double a = NormalizeRingAngle(degrees + delta);
    if (a > 359.0 || a < 1.0) {
        return 0.0;
    }
    for (const double right : {90.0, 180.0, 270.0}) {
        if (a > right - 1.0 && a < right + 1.0) {
            return right;
        }
    }
    return a;
}

ScaleRotateRingLayout LayOutScaleRotateRing(const ScaleRotateRingInputs& in) {
    ScaleRotateRingLayout out;
    ScaleRotateRingBlock& b = out.block;
    const double dpi = in.dpi > 0.0 ? in.dpi : 96.0;
    const double scale = dpi / 96.0;
    // Pixels per millimetre, about 3.78 at 96 dpi. A free ring therefore has its inner band from
    // 14 to 19 mm and its outer one from 19 to 24 mm.
    const double mm = dpi / 25.4;
    const double bandWidth = 5.0 * mm;
    const double currentWidth = (in.anchored ? 7.0 : 5.0) * mm;
    out.readoutSpacing = (in.anchored ? 20.0 : 14.0) * mm;
    out.innerRadius = in.anchored ? in.anchoredInnerPixels : 0.35 * 40.0 * mm;
    out.centrePixels = {in.centreDips.x * scale, in.centreDips.y * scale};
    const DoublePoint c = out.centrePixels;

    // Clamping keeps the indices inside the two-element arrays. The order must still name both
    // kinds: with a kind repeated, the other's radii would stay 0.
    const auto innerKind = static_cast<std::size_t>(std::clamp(in.order[1], 0, 1));
    const auto outerKind = static_cast<std::size_t>(std::clamp(in.order[0], 0, 1));
    out.inner[innerKind] = out.innerRadius;
    out.outer[innerKind] = out.innerRadius + bandWidth;
    out.inner[outerKind] = out.outer[innerKind];
    out.outer[outerKind] = out.inner[outerKind] + currentWidth;
    out.outerRadius = out.innerRadius + bandWidth + currentWidth;
    out.dockingRadius = out.outerRadius + 2.0 * mm;
    // Slots go by kind, so the shader finds the zoom band in the same place whether it lies inside
    // or outside.
    PutRingPoint(b.scaleBand, out.inner[0], out.outer[0]);
    PutRingPoint(b.rotationBand, out.inner[1], out.outer[1]);

    out.orientation = in.leftHanded ? 270.0 : 90.0;
    const double o = out.orientation * kNavigationRingPi / 180.0;
    PutRingPoint(b.orientation, std::cos(o), std::sin(o));
    b.orientationTurn = static_cast<float>(NormalizeRingAngle(out.orientation) / 360.0);

    RingFrameAndTexture(c, out.outerRadius, out.framePixels, out.textureWidth, out.textureHeight);
    PutRingPoint(b.textureSize, out.textureWidth, out.textureHeight);
    PutRingPoint(b.centre, c.x, c.y);

    // The colour is scaled by the same 0.8 as the alpha, which makes it premultiplied; change the
    // two together.
    b.background[0] = in.controls.red * 0.8f;
    b.background[1] = in.controls.green * 0.8f;
    b.background[2] = in.controls.blue * 0.8f;
    b.background[3] = 0.8f;
    b.fixedColor[0] = b.fixedColor[1] = b.fixedColor[2] = 0.5f;
    b.fixedColor[3] = 1.0f;
    b.scaleValue = static_cast<float>(in.zoom / 128.0);
    b.rotationValue = static_cast<float>(in.rotation / 360.0);

    const DoublePoint dir = RingMarkerDirection(out.orientation);
    // Half the spacing beyond the middle of the outer band. For a free ring that is 21.5 + 7 =
    // 28.5 mm from the centre.
    const double side = (out.inner[outerKind] + out.outer[outerKind]) / 2.0 + out.readoutSpacing / 2.0;
    out.readoutAnchor = {c.x + side * dir.x, c.y + side * dir.y};
    PutRingPoint(b.readoutAnchor, out.readoutAnchor.x, out.readoutAnchor.y);
    const double rotationMiddle = (out.inner[1] + out.outer[1]) / 2.0;
    const DoublePoint northDir = RingMarkerDirection(in.rotation);
    PutRingPoint(b.north, c.x + rotationMiddle * northDir.x, c.y + rotationMiddle * northDir.y);
    // The needle is turned from the hand's side, whereas the north point uses the rotation alone.
    // At a rotation of 30 with orientation 90, the needle stands at 120 and north at 30.
    const double needle = NormalizeRingAngle(out.orientation + in.rotation);
    PutRingPoint(b.needleAngle, std::cos(needle * kNavigationRingPi / 180.0),
                 std::sin(needle * kNavigationRingPi / 180.0));
    const DoublePoint needleDir = RingMarkerDirection(needle);
    PutRingPoint(b.needleOuter, c.x + out.outer[1] * needleDir.x, c.y + out.outer[1] * needleDir.y);
    PutRingPoint(b.needleInner, c.x + out.inner[1] * needleDir.x, c.y + out.inner[1] * needleDir.y);
    b.rotationWidth = static_cast<float>(out.outer[1] - out.inner[1]);
    b.readoutSpacing = static_cast<float>(out.readoutSpacing);
    b.innerRadius = static_cast<float>(out.innerRadius);

    double fraction = 0.0;
    b.scaleArc = RingValueArc(out.inner[0], out.outer[0], in.zoom / 128.0, out.orientation, fraction);
    b.arcFraction = static_cast<float>(fraction);
    return out;
}

}  // namespace tamborelle
