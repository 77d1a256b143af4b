/*
 * Turns a BrushRingInputs snapshot into the radii, arcs, texture size and constant block that one
 * drawing of the ring needs, and formats the readout text. Callers first build an order with
 * BrushDisplayOrderFrom, then pass it with the eligible kinds to OfferBrushParameters; both
 * results enter LayOutBrushRing through its inputs. The functions keep no state, so the same
 * inputs give the same layout. Inside, data is indexed by kind; the block is indexed by slot, and
 * the slot tables in the header translate between the two.
 */
#include "dial/BrushRingLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "brushes/ResponseCurve.h"

namespace tamborelle {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMillimetresPerInch = 25.4;

struct ParameterText {
    std::string_view name;
    bool percent;
    std::u16string_view suffix;
    std::u16string_view widest;
};

// Indexed by kind, so the rows must stay in the order of the kBrush... constants. The percent flag
// scales the number and the suffix only adds text, so a percentage row needs both. The widest text
// of Spacing and Scattering goes past 100% because their values do.
constexpr std::array<ParameterText, 12> kParameters{{
    {"Diameter", false, u"", u"1024.0"},
    {"Tip Opacity", true, u"%", u"100.0%"},
    {"Tip Roundness", true, u"%", u"100.0%"},
    {"Tip Angle", false, u"\u00b0", u"360.0\u00b0"},
    {"Flow", true, u"%", u"100.0%"},
    {"Feather", true, u"%", u"100.0%"},
    {"Stroke Opacity", true, u"%", u"100.0%"},
    {"Penetration", true, u"%", u"100.0%"},
    {"Spacing", true, u"%", u"3200.0%"},
    {"Scattering", true, u"%", u"1000.0%"},
    {"Bleed", true, u"%", u"100.0%"},
    {"Resaturation", true, u"%", u"100.0%"},
}};

bool ValidKind(int kind) {
    return kind >= 0 && kind < kBrushParameterCount;
}

// Widens char by char, which is right for ASCII alone; the degree sign therefore comes from the
// char16_t suffix and not through here.
std::u16string Ascii(std::string_view text) {
    return {text.begin(), text.end()};
}

// Narrows to float only at this point, so the layout's arithmetic stays in double until it is
// stored in the block.
void Put(float (&to)[2], double x, double y) {
    to[0] = static_cast<float>(x);
    to[1] = static_cast<float>(y);
}

}  // namespace

std::string_view BrushParameterName(int kind) {
    return ValidKind(kind) ? kParameters[static_cast<std::size_t>(kind)].name : std::string_view();
}

double BrushReadoutValue(int kind, double value) {
    return ValidKind(kind) && kParameters[static_cast<std::size_t>(kind)].percent ? value * 100.0 : value;
}

std::u16string BrushReadoutLine(int kind, double value) {
    if (!ValidKind(kind)) {
        return {};
    }
    const ParameterText& p = kParameters[static_cast<std::size_t>(kind)];
    // The preset's floats reach here a hair under the decimal they stand for
    // (12.3f is 12.2999992): a millionth of a tenth more keeps their digit.
    const double shown = BrushReadoutValue(kind, value);
    // The nudge is applied after the scaling to percent and away from zero on both sides: 0.29f
    // becomes 28.9999992, which would read "28.9%", and with the nudge reads "29.0%".
    const double nudged = shown + std::copysign(1e-5, shown);
    const double whole = std::trunc(nudged);
    // The tenths digit without a sign of its own ("-0.5" reads "-0.5", not "0.-5").
    const int tenths = std::abs(static_cast<int>(std::trunc((nudged - whole) * 10.0)));
    std::u16string line = Ascii(p.name) + u": ";
    // A whole part of zero loses its sign when converted to an integer, so the minus is added by
    // hand. It is left out when the tenths are zero too: -0.04 reads "0.0".
    if (shown < 0.0 && whole == 0.0 && tenths != 0) {
        line += u"-";
    }
    line += Ascii(std::to_string(static_cast<long long>(whole)));
    line += u".";
    line += static_cast<char16_t>(u'0' + tenths);
    line += p.suffix;
    return line;
}

std::u16string BrushReadoutWidestLine(int kind) {
    if (!ValidKind(kind)) {
        return {};
    }
    const ParameterText& p = kParameters[static_cast<std::size_t>(kind)];
    return Ascii(p.name) + u": " + std::u16string(p.widest);
}

std::array<int, 12> BrushDisplayOrderFrom(int kind) {
    std::array<int, 12> order{};
    for (int i = 0; i < kBrushParameterCount; ++i) {
        // The double modulo brings a negative kind into range as well: -1 becomes 11, giving 11,
        // 0, 1 and so on.
        order[static_cast<std::size_t>(i)] = ((kind % 12 + 12) % 12 + i) % 12;
    }
    return order;
}

std::array<bool, 12> OfferBrushParameters(const std::array<int, 12>& order,
                                          const std::array<bool, 12>& eligible) {
    std::array<bool, 12> offered{};
    int count = 0;
    for (const int kind : order) {
        // An ineligible kind uses up none of the bands: starting at 3 with 4 and 5 ineligible, the
        // bands go to 3, 6, 7 and 8.
        if (count < kBrushRingBands && ValidKind(kind) && eligible[static_cast<std::size_t>(kind)]) {
            offered[static_cast<std::size_t>(kind)] = true;
            ++count;
        }
    }
    return offered;
}

std::optional<int> NextOfferedBrushParameter(int current, const std::array<bool, 12>& offered) {
    // The last step comes back to current itself, so a sole offered kind is its own successor.
    for (int step = 1; step <= kBrushParameterCount; ++step) {
        const int kind = ((current + step) % 12 + 12) % 12;
        if (offered[static_cast<std::size_t>(kind)]) {
            return kind;
        }
    }
    return std::nullopt;
}

float BrushParameterStepSize(const ResponseCurve& curve, float value) {
    const auto& segments = curve.Segments();
    if (segments.empty()) {
        return 0.0f;
    }
    if (value < segments.front().ValueStart) {
        return segments.front().ValuePerPixel;
    }
    for (const auto& s : segments) {
        if (s.ValueStart <= value && value < s.ValueEnd) {
            return s.ValuePerPixel;
        }
    }
    // Reached at or past the last segment's end, and also for a value in a gap between two
    // segments.
    return segments.back().ValuePerPixel;
}

double NormalizeRingAngle(double degrees) {
    double a = degrees < 0.0 ? 360.0 - std::fmod(-degrees, 360.0) : std::fmod(degrees, 360.0);
    // A negative multiple of 360 leaves fmod at 0 and gives exactly 360, as can a tiny negative
    // angle through rounding; both must become 0 to keep the range half open.
    if (a >= 360.0) {
        a = 0.0;
    }
    return a;
}

BrushRingLayout LayOutBrushRing(const BrushRingInputs& in) {
    BrushRingLayout out;
    BrushRingBlock& b = out.block;
    const double dpi = in.dpi > 0.0 ? in.dpi : 96.0;
    const double scale = dpi / 96.0;
    const double mm = dpi / kMillimetresPerInch;
    const double bandWidth = 4.0 * mm;
    const double outermostWidth = in.anchored ? 6.0 * mm : bandWidth;
    out.readoutSpacing = in.anchored ? 20.0 * mm : 14.0 * mm;
    out.holeRadius = in.anchored ? in.anchoredHolePixels : 14.0 * mm;
    out.centrePixels = {in.centreDips.x * scale, in.centreDips.y * scale};
    out.baseAngle = in.leftHanded ? -90.0 : 90.0;
    const double base = NormalizeRingAngle(out.baseAngle);
    const double baseRadians = base * kPi / 180.0;

    // The bands from the inside out: the display order's last offered kind
    // innermost, the current parameter outermost.
    out.inner.fill(kNoBand);
    out.outer.fill(kNoBand);
    double running = out.holeRadius;
    // Walking the order backwards stacks the bands outwards from the hole. Unanchored, with kinds
    // 0 to 3 offered and 0 current, kind 3 spans 14 to 18 mm and kind 0 spans 26 to 30 mm. Kinds
    // skipped here keep kNoBand for both radii.
    for (int i = kBrushParameterCount - 1; i >= 0; --i) {
        const int kind = in.order[static_cast<std::size_t>(i)];
        if (!ValidKind(kind) || !in.offered[static_cast<std::size_t>(kind)]) {
            continue;
        }
        const auto k = static_cast<std::size_t>(kind);
        out.inner[k] = running;
        out.outer[k] = running + (i == 0 ? outermostWidth : bandWidth);
        running = out.outer[k];
        ++out.offeredCount;
    }
    for (std::size_t slot = 0; slot < kBrushBandSlotKinds.size(); ++slot) {
        const auto k = static_cast<std::size_t>(kBrushBandSlotKinds[slot]);
        Put(b.bands[slot], out.inner[k], out.outer[k]);
    }
    // Equals the last running radius when the current kind is offered: four unanchored bands give
    // 4 x 3 + 14 + 4 = 30 mm.
    out.outerRadius = bandWidth * (out.offeredCount - 1) + out.holeRadius + outermostWidth;
    out.outerSize = out.outerRadius + 2.0 * mm;
    const DoublePoint c = out.centrePixels;
    const double r = out.outerRadius;
    out.framePixels = {c.x - r, c.y - r, c.x + r, c.y + r};
    const DoubleRect& f = out.framePixels;
    if (!f.IsEmpty()) {
        // The frame is widened to whole pixels plus one spare pixel on each side. A frame from
        // 10.3 to 50.6 gives 51 - 10 + 2 = 43 pixels, and its left edge lies 1.3 pixels into the
        // texture. An empty frame keeps the 2 by 2 default.
        out.textureWidth = static_cast<std::int32_t>(std::ceil(f.right) - std::floor(f.left) + 2.0);
        out.textureHeight = static_cast<std::int32_t>(std::ceil(f.bottom) - std::floor(f.top) + 2.0);
        out.frameOffset = {f.left - (std::floor(f.left) - 1.0), f.top - (std::floor(f.top) - 1.0)};
    }

    b.tint[0] = in.controls.red * 0.8f;
    b.tint[1] = in.controls.green * 0.8f;
    b.tint[2] = in.controls.blue * 0.8f;
    b.tint[3] = 0.8f;
    b.brushColor[0] = in.brush.red;
    b.brushColor[1] = in.brush.green;
    b.brushColor[2] = in.brush.blue;
    b.brushColor[3] = 1.0f;
    Put(b.centre, c.x, c.y);
    Put(b.textureSize, out.textureWidth, out.textureHeight);
    Put(b.baseAngle, std::cos(baseRadians), std::sin(baseRadians));
    b.baseTurn = static_cast<float>(base / 360.0);
    Put(b.paperSize, in.paperSize[0], in.paperSize[1]);
    b.readoutSpacing = static_cast<float>(out.readoutSpacing);
    b.holeRadius = static_cast<float>(out.holeRadius);
    // Slider slots 6 and 7 hold kinds 9 and 7, the reverse of the band slots, so the two tables
    // can't be exchanged.
    for (std::size_t slot = 0; slot < kBrushSliderSlotKinds.size(); ++slot) {
        b.sliders[slot] = in.sliders[static_cast<std::size_t>(kBrushSliderSlotKinds[slot])];
    }

    // The readout sits beside the outermost band, on the readout side.
    const auto current = static_cast<std::size_t>(std::clamp(in.order[0], 0, 11));
    const double d = (out.inner[current] + out.outer[current]) / 2.0 + out.readoutSpacing / 2.0;
    // Angles here run clockwise from straight up with y pointing down, so 90 puts the anchor to
    // the right of the centre and -90 to the left.
    Put(b.readoutAnchor, c.x + d * std::sin(out.baseAngle * kPi / 180.0),
        c.y - d * std::cos(out.baseAngle * kPi / 180.0));

    // Each value arc leaves a gap of its band width and 20 pixels; the value
    // itself sits on the readout side.
    for (std::size_t slot = 0; slot < kBrushArcSlotKinds.size(); ++slot) {
        const auto k = static_cast<std::size_t>(kBrushArcSlotKinds[slot]);
        const double r0 = out.inner[k];
        const double r1 = out.outer[k];
        const double v = in.sliders[k];
        const double circumference = (r0 + r1) / 2.0 * 2.0 * kPi;
        const double fraction = (circumference - ((r1 - r0) + 20.0)) / circumference;
        const double sweep = 360.0 * fraction;
        // The arc slides under a fixed mark at baseAngle - 90, measured from the x axis. With a
        // base of 90, a sweep of 340 and a value of 0.25, it runs from -255 to 85, leaving a
        // quarter of the sweep before the mark at 0.
        const double start = -(sweep * (1.0 - v)) - 90.0 + out.baseAngle;
        const double end = start + sweep;
        const double s = NormalizeRingAngle(start) * kPi / 180.0;
        const double e = NormalizeRingAngle(end) * kPi / 180.0;
        BrushRingArc& arc = b.arcs[slot];
        arc.startCos = static_cast<float>(std::cos(s));
        arc.startSin = static_cast<float>(std::sin(s));
        arc.endCos = static_cast<float>(std::cos(e));
        arc.endSin = static_cast<float>(std::sin(e));
        // The turns stay unnormalized, unlike the cosines and sines, so the end remains greater
        // than the start even when the arc crosses zero.
        arc.startTurn = static_cast<float>(start / 360.0);
        arc.endTurn = static_cast<float>(start / 360.0 + fraction);
        b.arcFractions[slot] = static_cast<float>(fraction);
    }

    // The tip angle's needle across its band.
    const auto angle = static_cast<std::size_t>(kBrushTipAngle);
    // Zero points at the readout side and growing values turn the needle anticlockwise: with a
    // base of 90, 0.25 points straight up. Without a band both ends fall on the same far-off
    // point.
    const double x =
        NormalizeRingAngle(360.0 * (1.0 - static_cast<double>(in.sliders[angle])) + out.baseAngle) * kPi /
        180.0;
    Put(b.needleOuter, c.x + out.outer[angle] * std::sin(x), c.y - out.outer[angle] * std::cos(x));
    Put(b.needleInner, c.x + out.inner[angle] * std::sin(x), c.y - out.inner[angle] * std::cos(x));
    return out;
}

}  // namespace tamborelle
