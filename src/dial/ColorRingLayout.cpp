/*
 * Works out where a ring's bands, value arcs, marker and readout go, and the texts shown with
 * them, in functions that keep no state. LayOutColorRing stacks the visible bands outwards,
 * derives the frame, marker and readout positions from their radii and fills the shader block,
 * with RingValueArc supplying the arcs. NextColorBand brings a visible kind to the front of the
 * display order, on which the outer radius and the marker depend. The value texts are cut and not
 * rounded.
 */
#include "dial/ColorRingLayout.h"

#include <algorithm>
#include <cmath>

#include "core/color/ColorConversions.h"
#include "dial/BrushRingLayout.h"

namespace tamborelle {

namespace {

constexpr double kColorRingPi = 3.14159265358979323846;
constexpr double kColorRingMmPerInch = 25.4;

// Widens char by char, which is right for ASCII only; the callers here pass decimal numbers.
std::u16string ColorAscii(const std::string& text) {
    return {text.begin(), text.end()};
}

// The integer part and one truncated tenth of a shown value. The float
// channels reach here a hair under the decimal they stand for (0.456f x 100
// is 45.5999985): a millionth of a tenth more keeps their digit.
std::u16string ColorTenths(double shown, char16_t unit) {
    // Negative values count as zero. 45.5999985 becomes 45.6000085, which leaves 45 and a
    // remainder whose tenfold, 6.000085, is cut to 6.
    const double nudged = std::max(0.0, shown) + 1e-5;
    const double whole = std::trunc(nudged);
    const int tenths = static_cast<int>(std::trunc((nudged - whole) * 10.0));
    std::u16string text = ColorAscii(std::to_string(static_cast<long long>(whole)));
    text += u'.';
    text += static_cast<char16_t>(u'0' + std::clamp(tenths, 0, 9));
    text += unit;
    return text;
}

constexpr char16_t kColorDegree = u'\u00b0';

double ColorChannel(int kind, const THSLColor& color, const TRGBColor& rgb) {
    switch (kind) {
        case kColorHue:
            return color.hue;
        case kColorSaturation:
            return color.saturation;
        case kColorLightness:
            return color.lightness;
        case kColorRed:
            return rgb.red;
        case kColorGreen:
            return rgb.green;
        default:
            return rgb.blue;
    }
}

constexpr const char16_t* kColorLabels[6] = {u"H: ", u"S: ", u"B: ", u"R: ", u"G: ", u"B: "};

}  // namespace

bool ColorBandVisible(int kind, bool hsbMode) {
    // Kinds 0 to 2 belong to HSB mode and 3 to 5 to RGB mode; a number outside 0 to 5 shows in
    // neither.
    return kind >= 0 && kind < kColorBandCount && (kind < 3) == hsbMode;
}

ColorBandOrder NextColorBand(const ColorBandOrder& order, bool hsbMode, bool includeCurrent) {
    // Six steps go once round the kinds, so the search can end on the kind it began with. From
    // blue (5) in RGB mode, steps 1 to 3 meet the hidden 0, 1 and 2, and step 4 gives 3, for the
    // order 3, 4, 5, 0, 1, 2.
    for (int step = includeCurrent ? 0 : 1; step <= kColorBandCount; ++step) {
        const int kind = (order[0] + step) % kColorBandCount;
        if (ColorBandVisible(kind, hsbMode)) {
            ColorBandOrder next{};
            for (int i = 0; i < kColorBandCount; ++i) {
                next[static_cast<std::size_t>(i)] = (kind + i) % kColorBandCount;
            }
            return next;
        }
    }
    return order;
}

std::u16string ColorPercentText(double value) {
    return ColorTenths(100.0 * value, u'%');
}

std::u16string ColorHueText(double hue) {
    return ColorTenths(360.0 * hue, kColorDegree);
}

std::u16string ColorByteText(double value) {
    // The clamp keeps the text within 0 and 255. The small addition saves a byte that the float
    // left just short: 254.99995 becomes 255.00005 and shows as 255, while 0.5 gives 127.5 and
    // shows as 127.
    return ColorAscii(
        std::to_string(static_cast<long long>(std::trunc(255.0 * std::clamp(value, 0.0, 1.0) + 1e-4))));
}

std::u16string ColorBandReadout(int kind, const THSLColor& color, bool bytes) {
    // An unknown kind gives an empty line, which also keeps the label index in range.
    if (kind < 0 || kind >= kColorBandCount) {
        return {};
    }
    const TRGBColor rgb = ConvertHSLToRGB(color.hue, color.saturation, color.lightness);
    const double v = ColorChannel(kind, color, rgb);
    std::u16string line = kColorLabels[kind];
    if (kind == kColorHue) {
        line += ColorHueText(v);
    } else if (kind >= kColorRed && bytes) {
        line += ColorByteText(v);
    } else {
        line += ColorPercentText(v);
    }
    return line;
}

std::u16string ColorReadoutLine(int current, const THSLColor& color, bool bytes, bool anchored) {
    // The edited band only chooses between the two triples. The order of the three values stays
    // the same whichever of them is edited.
    const int first = current >= kColorRed ? kColorRed : kColorHue;
    const std::u16string separator = anchored ? u" " : u"\n";
    return ColorBandReadout(first, color, bytes) + separator + ColorBandReadout(first + 1, color, bytes) +
           separator + ColorBandReadout(first + 2, color, bytes);
}

// Mirrors ColorReadoutLine with each value at its largest, so a change to labels, order or
// separators has to be made in both.
std::u16string ColorReadoutWidestLine(int current, bool bytes, bool anchored) {
    const std::u16string separator = anchored ? u" " : u"\n";
    if (current >= kColorRed) {
        const std::u16string value = bytes ? u"255" : u"100.0%";
        return u"R: " + value + separator + u"G: " + value + separator + u"B: " + value;
    }
    return u"H: 360.0\u00b0" + separator + u"S: 100.0%" + separator + u"B: 100.0%";
}

void PutRingPoint(float (&to)[2], double x, double y) {
    to[0] = static_cast<float>(x);
    to[1] = static_cast<float>(y);
}

// Orientation counts from straight up, with y down: 0 gives (0, -1), 90 gives (1, 0) and 270 gives
// (-1, 0).
DoublePoint RingMarkerDirection(double orientationDegrees) {
    const double o = orientationDegrees * kColorRingPi / 180.0;
    return {std::sin(o), -std::cos(o)};
}

ColorRingArc RingValueArc(double r0, double r1, double v, double orientationDegrees, double& fraction) {
    const double middle = (r0 + r1) / 2.0;
    const double circumference = 2.0 * kColorRingPi * middle;
    // Leaves a gap in the circle as long as the band is wide plus 20 pixels, measured along the
    // band's middle. Radii 100 and 120 give a circumference of 691.2, less 40, so the fraction is
    // about 0.942. The radii must not add up to zero, since the circumference divides.
    fraction = (circumference - ((r1 - r0) + 20.0)) / circumference;
    const double sweep = NormalizeRingAngle(360.0 * fraction);
    // The marker lies at the orientation less 90, as arc angles count from +x. The arc is turned
    // so that this angle falls (1 - v) of the sweep after its start. With a sweep of 339.2, v =
    // 0.25 and orientation 90, it runs from -254.4 to 84.8, and the marker stands at 0. At v = 1
    // the start is at the marker, at v = 0 the end.
    const double start = orientationDegrees - 90.0 - (1.0 - v) * sweep;
    const double end = start + sweep;
    const double s = NormalizeRingAngle(start) * kColorRingPi / 180.0;
    const double e = NormalizeRingAngle(end) * kColorRingPi / 180.0;
    ColorRingArc arc;
    arc.startCos = static_cast<float>(std::cos(s));
    arc.startSin = static_cast<float>(std::sin(s));
    arc.endCos = static_cast<float>(std::cos(e));
    arc.endSin = static_cast<float>(std::sin(e));
    // The turns are not wrapped, unlike the angles above, so the end stays exactly the fraction
    // past the start, up to float rounding, even where the arc crosses zero.
    arc.startTurn = static_cast<float>(start / 360.0);
    arc.endTurn = static_cast<float>(start / 360.0 + fraction);
    return arc;
}

void RingFrameAndTexture(const DoublePoint& c, double r, DoubleRect& frame, std::int32_t& width,
                         std::int32_t& height) {
    frame = {c.x - r, c.y - r, c.x + r, c.y + r};
    // An empty frame keeps this smallest size. Otherwise the edges are widened to whole pixels
    // first: a centre of 100.5 with radius 50 spans 50.5 to 150.5, so the width is 151 - 50 + 2 =
    // 103.
    width = 2;
    height = 2;
    if (!frame.IsEmpty()) {
        width = static_cast<std::int32_t>(std::ceil(frame.right) - std::floor(frame.left) + 2.0);
        height = static_cast<std::int32_t>(std::ceil(frame.bottom) - std::floor(frame.top) + 2.0);
    }
}

ColorRingLayout LayOutColorRing(const ColorRingInputs& in) {
    ColorRingLayout out;
    ColorRingBlock& b = out.block;
    const double dpi = in.dpi > 0.0 ? in.dpi : 96.0;
    const double scale = dpi / 96.0;
    // Pixels per millimetre, about 3.78 at 96 dpi. The band widths, the spacing and a free ring's
    // inner radius (14 mm, about 52.9 pixels) scale with it.
    const double mm = dpi / kColorRingMmPerInch;
    const double bandWidth = (in.anchored ? 5.0 : 4.0) * mm;
    // The edited band is wider only when the ring is anchored, 6 mm against 5; a free ring gives
    // all three bands 4 mm.
    const double currentWidth = (in.anchored ? 6.0 : 4.0) * mm;
    out.readoutSpacing = (in.anchored ? 20.0 : 14.0) * mm;
    out.innerRadius = in.anchored ? in.anchoredInnerPixels : 0.35 * 40.0 * mm;
    out.centrePixels = {in.centreDips.x * scale, in.centreDips.y * scale};
    const DoublePoint c = out.centrePixels;

    // From the inside out: the display order's last entry innermost, the
    // edited band (entry 0) outermost.
    out.inner.fill(kNoBand);
    out.outer.fill(kNoBand);
    // Each visible band starts where the one inside it ended, and hidden kinds take up no room.
    double running = out.innerRadius;
    for (int i = kColorBandCount - 1; i >= 0; --i) {
        const int kind = in.order[static_cast<std::size_t>(i)];
        if (!ColorBandVisible(kind, in.hsbMode)) {
            continue;
        }
        const auto k = static_cast<std::size_t>(kind);
        out.inner[k] = running;
        out.outer[k] = running + (i == 0 ? currentWidth : bandWidth);
        running = out.outer[k];
    }
    for (std::size_t k = 0; k < 6; ++k) {
        PutRingPoint(b.bands[k], out.inner[k], out.outer[k]);
    }
    // Equals the radius the stacking reached only if entry 0 is visible, because the loop gives
    // currentWidth to that entry alone. An anchored ring adds 6 + 2 x 5 = 16 mm to its inner
    // radius.
    out.outerRadius = out.innerRadius + currentWidth + 2.0 * bandWidth;
    out.dockingRadius = out.outerRadius + 2.0 * mm;

    out.orientation = in.leftHanded ? 270.0 : 90.0;
    const double o = out.orientation * kColorRingPi / 180.0;
    // These are the cosine and sine of the orientation itself; the marker direction lies a quarter
    // turn back from it.
    PutRingPoint(b.orientation, std::cos(o), std::sin(o));
    b.orientationTurn = static_cast<float>(NormalizeRingAngle(out.orientation) / 360.0);

    RingFrameAndTexture(c, out.outerRadius, out.framePixels, out.textureWidth, out.textureHeight);
    PutRingPoint(b.textureSize, out.textureWidth, out.textureHeight);
    PutRingPoint(b.centre, c.x, c.y);

    const DoublePoint dir = RingMarkerDirection(out.orientation);
    // Clamped so that it is a valid index into the radii.
    const auto current = static_cast<std::size_t>(std::clamp(in.order[0], 0, 5));
    const double middle = (out.inner[current] + out.outer[current]) / 2.0;
    PutRingPoint(b.marker, c.x + middle * dir.x, c.y + middle * dir.y);
    const double side = out.outerRadius + out.readoutSpacing / 2.0;
    // Set for a free ring too, because UpdateRingState places the readout box by it in both cases.
    out.readoutSide = {c.x + side * dir.x, c.y + side * dir.y};
    if (in.anchored) {
        PutRingPoint(b.readoutAnchor, out.readoutSide.x, out.readoutSide.y);
    } else {
        PutRingPoint(b.readoutAnchor, kNoBand, kNoBand);
    }
    b.markerHalfWidth = static_cast<float>((out.outer[current] - out.inner[current]) / 2.0 - 1.0);
    b.lineWidth = static_cast<float>(3.0 * scale);
    b.readoutSpacing = static_cast<float>(out.readoutSpacing);
    b.innerRadius = static_cast<float>(out.innerRadius);

    // The channels are scaled by the same 0.8 as the alpha (premultiplied), so the factors have to
    // change together.
    b.background[0] = in.controls.red * 0.8f;
    b.background[1] = in.controls.green * 0.8f;
    b.background[2] = in.controls.blue * 0.8f;
    b.background[3] = 0.8f;
    const TRGBColor rgb = ConvertHSLToRGB(in.color.hue, in.color.saturation, in.color.lightness);
    b.rgb[0] = rgb.red;
    b.rgb[1] = rgb.green;
    b.rgb[2] = rgb.blue;
    b.rgb[3] = 1.0f;
    b.hsl[0] = in.color.hue;
    b.hsl[1] = in.color.saturation;
    b.hsl[2] = in.color.lightness;
    b.hsl[3] = 1.0f;

    for (int kind = 1; kind < kColorBandCount; ++kind) {
        const auto k = static_cast<std::size_t>(kind);
        double fraction = 0.0;
        // Hue has no value arc, so the arrays are shifted by one and saturation (1) goes into
        // entry 0. Hidden kinds pass through as well; their radii of -1000000 keep the divisor
        // away from zero.
        b.arcs[k - 1] = RingValueArc(out.inner[k], out.outer[k], ColorChannel(kind, in.color, rgb),
                                     out.orientation, fraction);
        b.arcFractions[k - 1] = static_cast<float>(fraction);
    }
    return out;
}

}  // namespace tamborelle
