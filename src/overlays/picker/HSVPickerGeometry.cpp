/*
 * Lays out the picker, maps points to colours and maps colours back to marker positions, using the
 * numbers in an HSVPickerConstants block. LayOutHSVPicker has to fill the block first, because
 * SetPickerColor and the hit tests read its centre, radii, triangle and sliders. SliceMarkerPoint
 * and HitTestSlice are inverses of each other, so their formulas have to change together. The last
 * functions turn the settings into XML and back, with floats written and parsed independently of
 * the user's locale.
 */
#include "overlays/picker/HSVPickerGeometry.h"

#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>

#include "core/color/ColorConversions.h"
#include "core/color/HueRing.h"
#include "core/color/TRGBColor.h"

namespace tamborelle {

namespace {

constexpr double kPickerPi = 3.14159265358979323846;

void PutPoint(float* to, DoublePoint p) {
    to[0] = static_cast<float>(p.x);
    to[1] = static_cast<float>(p.y);
}
DoublePoint PointOf(const float* from) {
    return {from[0], from[1]};
}
void Shift(float* to, DoublePoint d) {
    to[0] = static_cast<float>(double{to[0]} + d.x);
    to[1] = static_cast<float>(double{to[1]} + d.y);
}

// The edge function of u->w at p.
double EdgeAt(DoublePoint u, DoublePoint w, DoublePoint p) {
    // Zero on the line through u and w, with a sign that tells the side. Divided by its value at
    // the opposite corner it gives a weight that is 0 on the edge and 1 at that corner.
    return (w.x - u.x) * p.y + (u.y - w.y) * p.x + u.x * w.y - w.x * u.y;
}

DoublePoint ClosestOnSegment(DoublePoint a, DoublePoint b, DoublePoint p) {
    const DoublePoint ab = b - a;
    const double len2 = LengthSquared(ab);
    // A segment of almost no length would divide by zero below, so its start is the answer.
    // Otherwise the clamp on t keeps the result between the two ends.
    if (std::abs(ab.x) < 1e-8 && std::abs(ab.y) < 1e-8) {
        return a;
    }
    const double t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0, 1.0);
    return a + ab * t;
}

DoublePoint SliderStart(const HSVPickerConstants& c, int index) {
    const float* s = index == 1 ? c.slider1 : index == 2 ? c.slider2 : c.slider3;
    return {s[0], s[1]};
}
DoublePoint SliderEnd(const HSVPickerConstants& c, int index) {
    const float* s = index == 1 ? c.slider1 : index == 2 ? c.slider2 : c.slider3;
    return {s[2], s[3]};
}

}  // namespace

// A number outside 1 to 3 falls back to the triangle instead of being cast to a value the enum may
// lack.
ColorPickerMode ColorPickerModeFromNumber(std::int64_t number) {
    return number >= 1 && number <= 3 ? static_cast<ColorPickerMode>(number) : ColorPickerMode::HSBTriangle;
}

const char* ColorPickerShaderFile(ColorPickerMode mode) {
    switch (mode) {
        case ColorPickerMode::HSBSpherical:
            return "HSVSphericalPickerDX10.cso";
        case ColorPickerMode::RGBSlider:
            return "RGBSliderPickerDX10.cso";
        case ColorPickerMode::HSBSlider:
            return "HSBSliderPickerDX10.cso";
        case ColorPickerMode::HSBTriangle:
            break;
    }
    return "HSVTrianglePickerDX10.cso";
}

const char* ColorPickerShaderName(ColorPickerMode mode) {
    switch (mode) {
        case ColorPickerMode::HSBSpherical:
            return "DX10 Spherical HSVPicker";
        case ColorPickerMode::RGBSlider:
            return "DX10 RGBSlider HSVPicker";
        case ColorPickerMode::HSBSlider:
            return "DX10 HSBSlider HSVPicker";
        case ColorPickerMode::HSBTriangle:
            break;
    }
    return "DX10 Triangle HSVPicker";
}

double PickerMmToPixels(double mm, double dpi) {
    return mm * dpi / 25.4;
}

// Each limit is the larger of a pixel size and a physical size, given as a diameter and halved. At
// 96 dpi 21 mm is about 79 pixels, so the 200 wins and a radius of 26 mm, about 98 pixels, is
// raised to 100. At 300 dpi the minimum is about 124.
double PickerOuterRadius(double radiusMm, double dpi) {
    const double minimum = std::max(200.0, PickerMmToPixels(21.0, dpi)) / 2.0;
    const double maximum = std::max(900.0, PickerMmToPixels(101.5, dpi)) / 2.0;
    return std::max(std::min(PickerMmToPixels(radiusMm, dpi), maximum), minimum);
}

// The limits of PickerOuterRadius turned back into millimetres, about 26.5 to 119 at 96 dpi; the
// two functions must change together. Without a positive dpi the radius is returned as it came,
// and NaN or infinity becomes the minimum.
double ClampPickerRadiusMm(double radiusMm, double dpi) {
    if (!(dpi > 0.0)) {
        return radiusMm;
    }
    const double minimum = std::max(200.0, PickerMmToPixels(21.0, dpi)) / 2.0 * 25.4 / dpi;
    const double maximum = std::max(900.0, PickerMmToPixels(101.5, dpi)) / 2.0 * 25.4 / dpi;
    if (!std::isfinite(radiusMm)) {
        return minimum;
    }
    return std::max(std::min(radiusMm, maximum), minimum);
}

void LayOutHSVPicker(HSVPickerConstants& c, double radiusMm, double dpi, DoublePoint centre,
                     const float background[3], DoubleRect& framePixels) {
    for (int i = 0; i < 3; ++i) {
        c.backgroundColor[i] = background[i] * 0.8f;
    }
    c.backgroundColor[3] = 0.8f;
    PutPoint(c.center, centre);
    const double outer = PickerOuterRadius(radiusMm, dpi);
    const double inner = outer - std::max(10.0, PickerMmToPixels(5.6, dpi));
    c.outerRadius = static_cast<float>(outer);
    c.innerRadius = static_cast<float>(inner);
    // Sliders.
    const double length = 1.31 * inner;
    const double spacing = std::max(0.36 * inner, 1.75 * PickerMmToPixels(1.5, dpi));
    float* sliders[3] = {c.slider1, c.slider2, c.slider3};
    for (int i = 0; i < 3; ++i) {
        const double y = centre.y + (i - 1) * spacing;
        sliders[i][0] = static_cast<float>(centre.x - length / 2.0);
        sliders[i][1] = static_cast<float>(y);
        sliders[i][2] = static_cast<float>(centre.x + length / 2.0);
        sliders[i][3] = static_cast<float>(y);
    }
    // Half the row distance less one pixel caps both thumb radii, so thumbs on neighbouring rows
    // keep at least two pixels between them.
    const double thumbRoom = spacing / 2.0 - 1.0;
    c.sliderThumbRadius = static_cast<float>(std::min(PickerMmToPixels(1.5, dpi), thumbRoom));
    c.sliderThumbOuterRadius = static_cast<float>(std::min(thumbRoom, 1.75 * double{c.sliderThumbRadius}));
    framePixels = {centre.x - outer, centre.y - outer, centre.x + outer, centre.y + outer};
    const DoubleRect& f = framePixels;
    // Rounding outwards covers the partly touched pixels at both edges, and 2 more are added: a
    // frame from 50.5 to 250.5 gives 251 - 50 + 2 = 203.
    c.textureSize[0] = static_cast<std::int32_t>(std::ceil(f.right) - std::floor(f.left) + 2.0);
    c.textureSize[1] = static_cast<std::int32_t>(std::ceil(f.bottom) - std::floor(f.top) + 2.0);
    // The triangle: white upper left, the pure hue right, black lower left.
    const double rho = inner - PickerMmToPixels(0.8, dpi);
    const double h = rho * std::sqrt(3.0) / 2.0;
    const DoublePoint a{centre.x - rho / 2.0, centre.y - h};
    const DoublePoint b{centre.x + rho, centre.y};
    const DoublePoint cc{centre.x - rho / 2.0, centre.y + h};
    PutPoint(c.triangle, a);
    PutPoint(c.triangle + 2, b);
    PutPoint(c.triangle + 4, cc);
    c.triangleDenominators[0] = static_cast<float>(EdgeAt(b, cc, a));
    c.triangleDenominators[1] = static_cast<float>(EdgeAt(cc, a, b));
    c.triangleDenominators[2] = static_cast<float>(EdgeAt(a, b, cc));
    const double rim = std::max(PickerMmToPixels(0.4, dpi), 3.0);
    c.hueMarkerRadius = static_cast<float>(PickerMmToPixels(2.0, dpi));
    c.hueMarkerOuterRadius = static_cast<float>(PickerMmToPixels(2.0, dpi) + rim);
    c.sliceMarkerRadius = static_cast<float>(PickerMmToPixels(1.5, dpi));
    c.sliceMarkerOuterRadius = static_cast<float>(PickerMmToPixels(1.5, dpi) + rim);
}

// Has to run again after a new layout: both markers are computed from the block's present centre,
// radii and triangle, and LayOutHSVPicker does not set them.
void SetPickerColor(HSVPickerConstants& c, ColorPickerMode mode, const THSLColor& color) {
    const TRGBColor rgb = ConvertHSLToRGB(color.hue, color.saturation, color.lightness);
    const TRGBColor pure = ConvertHSVToRGB(color.hue, 1.0f, 1.0f);
    const float current[4] = {rgb.red, rgb.green, rgb.blue, 1.0f};
    const float hue[4] = {pure.red, pure.green, pure.blue, 1.0f};
    const float hsl[4] = {color.hue, color.saturation, color.lightness, 1.0f};
    std::copy(current, current + 4, c.currentColor);
    std::copy(hue, hue + 4, c.hueColor);
    std::copy(hsl, hsl + 4, c.hsl);
    c.hue = color.hue;
    PutPoint(c.hueMarker, HueMarkerPoint(c, color.hue));
    PutPoint(c.sliceMarker, SliceMarkerPoint(c, mode, color));
}

// A pure translation, so radii, triangle denominators and colours stay valid without a new layout.
// The frame rectangle is not part of the block; a caller that keeps one has to move it too.
void MovePickerConstants(HSVPickerConstants& c, DoublePoint delta) {
    Shift(c.center, delta);
    for (int i = 0; i < 3; ++i) {
        Shift(c.triangle + 2 * i, delta);
    }
    for (float* s : {c.slider1, c.slider2, c.slider3}) {
        Shift(s, delta);
        Shift(s + 2, delta);
    }
    Shift(c.hueMarker, delta);
    Shift(c.sliceMarker, delta);
}

DoublePoint PickerCentre(const HSVPickerConstants& c) {
    return PointOf(c.center);
}

// The angle runs clockwise from the top: with y downwards, (sin, -cos) is (0, -1) at 0 degrees and
// (1, 0) at 90. The marker sits midway across the ring.
DoublePoint HueMarkerPoint(const HSVPickerConstants& c, float hue) {
    const double theta = RingAngleOfHue(hue) * kPickerPi / 180.0;
    const double m = (double{c.innerRadius} + double{c.outerRadius}) / 2.0;
    return PickerCentre(c) + DoublePoint{std::sin(theta), -std::cos(theta)} * m;
}

DoublePoint SliceMarkerPoint(const HSVPickerConstants& c, ColorPickerMode mode, const THSLColor& color) {
    const double s = color.saturation;
    const double l = color.lightness;
    if (mode == ColorPickerMode::HSBSpherical) {
        // Saturation and lightness are stretched to -1..1 and that square is mapped onto the disc.
        // When both are 1, x = 1 and y = -1 land at (0.707, -0.707) times the radius, on the rim
        // at the upper right.
        const double x = 2.0 * s - 1.0;
        const double y = 1.0 - 2.0 * l;
        const double r = c.innerRadius;
        return PickerCentre(c) + DoublePoint{x * std::sqrt(std::max(0.0, 1.0 - y * y / 2.0)) * r,
                                             y * std::sqrt(std::max(0.0, 1.0 - x * x / 2.0)) * r};
    }
    const DoublePoint a = PointOf(c.triangle);
    const DoublePoint b = PointOf(c.triangle + 2);
    const DoublePoint cc = PointOf(c.triangle + 4);
    // The triangle narrows to nothing at black and white, and saturation is a share of the width
    // at that lightness. Saturation 0.5 at lightness 0.25 gives 0.5 * 0.5 = 0.25 of the way from
    // the left edge to b.
    const double chroma = s * (1.0 - 2.0 * std::abs(l - 0.5));
    return {a.x + chroma * (b.x - a.x), cc.y + l * (a.y - cc.y)};
}

bool OnPickerRing(const HSVPickerConstants& c, DoublePoint p) {
    const double d = Distance(p, PickerCentre(c));
    return d >= double{c.innerRadius} && d <= double{c.outerRadius};
}

float RingHueAt(const HSVPickerConstants& c, DoublePoint p) {
    const DoublePoint d = p - PickerCentre(c);
    double theta = 0.0;
    if (d.x != 0.0 || d.y != 0.0) {
        // atan2 measures from the right; adding 90 makes it the top-based angle of HueMarkerPoint.
        // The result runs from -90 to 270, so a point to the upper left hands RingHueOfAngle a
        // negative angle. The exact centre counts as the top.
        theta = std::atan2(d.y, d.x) * 180.0 / kPickerPi + 90.0;
    }
    return static_cast<float>(RingHueOfAngle(theta));
}

// On a miss inout keeps its colour and editKinds is 0. On a hit the hue is still left alone.
bool HitTestSlice(const HSVPickerConstants& c, ColorPickerMode mode, DoublePoint p, THSLColor& inout,
                  int& editKinds) {
    editKinds = 0;
    if (mode == ColorPickerMode::HSBTriangle) {
        const DoublePoint a = PointOf(c.triangle);
        const DoublePoint b = PointOf(c.triangle + 2);
        const DoublePoint cc = PointOf(c.triangle + 4);
        const double la = EdgeAt(b, cc, p) / double{c.triangleDenominators[0]};
        const double lb = EdgeAt(cc, a, p) / double{c.triangleDenominators[1]};
        const double lc = EdgeAt(a, b, p) / double{c.triangleDenominators[2]};
        // Written as a negation so that a NaN weight also counts as a miss. The weights add up to
        // 1 in exact arithmetic; the small excess allows for rounding in the stored floats.
        if (!(la >= 0.0 && lb >= 0.0 && lc >= 0.0) || la + lb + lc > 1.00006) {
            return false;
        }
        const double l = std::clamp(std::abs(p.y - cc.y) / (cc.y - a.y), 0.0, 1.0);
        const double chroma = std::clamp(std::abs(p.x - a.x) / (b.x - a.x), 0.000001, 1.0);
        // Undoes the narrowing in SliceMarkerPoint: 0.25 across at lightness 0.25 gives 0.25 / 0.5
        // = 0.5. At lightness 0 or 1 the divisor is 0 and saturation is taken as 1.
        const double divisor = 1.0 - 2.0 * std::abs(l - 0.5);
        const double s = divisor > 0.0 ? std::clamp(chroma / divisor, 0.0, 1.0) : 1.0;
        inout.saturation = static_cast<float>(s);
        inout.lightness = static_cast<float>(l);
        editKinds = 48;
        return true;
    }
    if (mode == ColorPickerMode::HSBSpherical) {
        const DoublePoint d = p - PickerCentre(c);
        const double r = c.innerRadius;
        if (!(r > 0.0) || Distance(p, PickerCentre(c)) >= r) {
            return false;
        }
        const double u = d.x / r;
        const double v = d.y / r;
        const double root2 = std::sqrt(2.0);
        const auto sq = [](double x) { return std::sqrt(std::max(0.0, x)); };
        // Inverse of the disc mapping in SliceMarkerPoint: u = 0.707, v = -0.707 gives the roots 2
        // and 0, so x = 1, and in the same way y = -1.
        const double x =
            0.5 * sq(2.0 + u * u - v * v + 2.0 * root2 * u) - 0.5 * sq(2.0 + u * u - v * v - 2.0 * root2 * u);
        const double y =
            0.5 * sq(2.0 - u * u + v * v + 2.0 * root2 * v) - 0.5 * sq(2.0 - u * u + v * v - 2.0 * root2 * v);
        inout.saturation = static_cast<float>(std::clamp((x + 1.0) / 2.0, 0.0, 1.0));
        inout.lightness = static_cast<float>(std::clamp(1.0 - (y + 1.0) / 2.0, 0.0, 1.0));
        editKinds = 48;
        return true;
    }
    return false;
}

// Lets a slice drag go on outside the slice: a point that misses is moved to its border, and p
// returns the new place. In the slider modes neither p nor inout changes.
void SnapToSlice(const HSVPickerConstants& c, ColorPickerMode mode, DoublePoint& p, THSLColor& inout) {
    THSLColor probe = inout;
    int kinds = 0;
    if (mode == ColorPickerMode::HSBTriangle && !HitTestSlice(c, mode, p, probe, kinds)) {
        const DoublePoint a = PointOf(c.triangle);
        // The right corner is drawn in by 0.02 so that points snapped onto the two edges meeting
        // there fall slightly inside.
        const DoublePoint b = PointOf(c.triangle + 2) - DoublePoint{0.02, 0.0};
        const DoublePoint cc = PointOf(c.triangle + 4);
        const std::array<DoublePoint, 3> candidates{ClosestOnSegment(a, cc, p), ClosestOnSegment(a, b, p),
                                                    ClosestOnSegment(cc, b, p)};
        DoublePoint best = candidates[0];
        for (std::size_t i = 1; i < candidates.size(); ++i) {
            if (Distance(candidates[i], p) < Distance(best, p)) {
                best = candidates[i];
            }
        }
        p = best;
    } else if (mode == ColorPickerMode::HSBSpherical) {
        const DoublePoint centre = PickerCentre(c);
        const double r = c.innerRadius;
        if (Distance(p, centre) >= r) {
            const DoublePoint d = p - centre;
            double theta = 0.0;
            if (d.x != 0.0 || d.y != 0.0) {
                theta = std::atan2(d.y, d.x) * 180.0 / kPickerPi + 90.0;
            }
            const double rad = theta * kPickerPi / 180.0;
            // HitTestSlice rejects a distance equal to the radius, so the point goes 0.1 inside
            // it, in the same direction from the centre.
            p = centre + DoublePoint{std::sin(rad), -std::cos(rad)} * (r - 0.1);
        }
    }
    probe = inout;
    if (HitTestSlice(c, mode, p, probe, kinds)) {
        inout = probe;
    }
}

bool HitTestSliders(const HSVPickerConstants& c, ColorPickerMode mode, DoublePoint p, int& sliderIndex,
                    int& editKinds) {
    sliderIndex = 0;
    editKinds = 0;
    if (mode != ColorPickerMode::RGBSlider && mode != ColorPickerMode::HSBSlider) {
        return false;
    }
    int best = 0;
    double bestDistance = 0.0;
    for (int i = 1; i <= 3; ++i) {
        const double d = Distance(p, ClosestOnSegment(SliderStart(c, i), SliderEnd(c, i), p));
        if (best == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    // The reach is 1.5 thumb radii around the slider's line, about 8.5 pixels for a thumb of 5.67.
    if (!(bestDistance < 1.5 * double{c.sliderThumbRadius})) {
        return false;
    }
    sliderIndex = best;
    // RGB sliders yield 1, 2 and 4, HSB sliders 8, 16 and 32: the third HSB slider is 8 << 2 = 32.
    editKinds = (mode == ColorPickerMode::RGBSlider ? 1 : 8) << (best - 1);
    return true;
}

// Projects p onto the slider, so distance across it does not matter and a drag past an end holds
// at 0 or 1.
double SliderValueAt(const HSVPickerConstants& c, int sliderIndex, DoublePoint p) {
    const DoublePoint a = SliderStart(c, sliderIndex);
    const DoublePoint ab = SliderEnd(c, sliderIndex) - a;
    const double len2 = LengthSquared(ab);
    if (!(len2 > 0.0)) {
        return 0.0;
    }
    return std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0, 1.0);
}

// An empty result means there is nothing to write: the channel already has exactly this value, or
// the mode has no sliders.
std::optional<THSLColor> ColorWithChannel(ColorPickerMode mode, const THSLColor& color, int channel,
                                          double t) {
    const auto value = static_cast<float>(t);
    if (mode == ColorPickerMode::RGBSlider) {
        TRGBColor rgb = ConvertHSLToRGB(color.hue, color.saturation, color.lightness);
        float& ch = channel == 1 ? rgb.red : channel == 2 ? rgb.green : rgb.blue;
        if (ch == value) {
            return std::nullopt;
        }
        ch = value;
        const THSLColor back = RGBToHSL(rgb.red, rgb.green, rgb.blue);
        // A grey has no hue of its own, so the previous one is kept. Raising blue from 0.3 to 0.5
        // beside red and green at 0.5 gives a grey that still remembers yellow.
        if (back.saturation != 0.0f) {
            return back;
        }
        return THSLColor(color.hue, back.saturation, back.lightness);
    }
    if (mode == ColorPickerMode::HSBSlider) {
        THSLColor out = color;
        float& ch = channel == 1 ? out.hue : channel == 2 ? out.saturation : out.lightness;
        if (ch == value) {
            return std::nullopt;
        }
        ch = value;
        return out;
    }
    return std::nullopt;
}

// Travel counts from the press and the starting colour, not from the last point, so rounding does
// not build up and returning to the press point restores the starting value.
std::optional<THSLColor> ColorScrub::MoveTo(DoublePoint p) {
    if (!axisChosen) {
        const double dx = std::abs(p.x - press.x);
        const double dy = std::abs(p.y - press.y);
        if (dx >= 10.0 || dy >= 10.0) {
            axisChosen = true;
            // Chosen once for the drag; equal travel both ways counts as vertical.
            vertical = dx <= dy;
        }
    }
    if (!axisChosen) {
        return std::nullopt;
    }
    THSLColor out = start;
    if (vertical) {
        // 300 units of travel span the full range, and moving up lightens because y grows
        // downwards: from 0.5, 60 up gives 0.5 + 0.2 = 0.7.
        out.lightness =
            static_cast<float>(std::clamp(double{start.lightness} - (p.y - press.y) / 300.0, 0.0, 1.0));
    } else {
        out.saturation =
            static_cast<float>(std::clamp(double{start.saturation} + (p.x - press.x) / 300.0, 0.0, 1.0));
    }
    return out;
}

std::string PickerFloatText(double value) {
    std::ostringstream text;
    // The classic locale keeps the decimal point a point and adds no digit grouping, so
    // ParsePickerFloat can read the text back under another user locale.
    text.imbue(std::locale::classic());
    text.precision(8);
    text << value;
    return text.str();
}

std::optional<double> ParsePickerFloat(const char* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    double value = 0.0;
    in >> value;
    if (in.fail() || !std::isfinite(value)) {
        return std::nullopt;
    }
    in >> std::ws;
    // Apart from white space around it the number must be the whole text: "26.5 " is read,
    // "26.5mm" and "26,5" are not.
    if (!in.eof()) {
        return std::nullopt;
    }
    return value;
}

void WriteHSVPickerElement(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& parent,
                           const HSVPickerSettings& settings) {
    tinyxml2::XMLElement* element = document.NewElement("HSVPicker");
    parent.InsertFirstChild(element);
    const auto child = [&](const char* name) {
        tinyxml2::XMLElement* e = document.NewElement(name);
        element->InsertEndChild(e);
        return e;
    };
    child("RadiusInMM")->SetText(PickerFloatText(settings.radiusMm).c_str());
    // A picker without a centre leaves out both Position and IsVisible. Reading that back stops at
    // the missing Position, after radius and mode have been applied.
    if (settings.centreDips) {
        tinyxml2::XMLElement* position = child("Position");
        position->SetAttribute("xPos", PickerFloatText(settings.centreDips->x).c_str());
        position->SetAttribute("yPos", PickerFloatText(settings.centreDips->y).c_str());
        child("IsVisible")->SetText(settings.visible ? "true" : "false");
    }
    child("ColorPickerMode")->SetText(std::to_string(static_cast<int>(settings.mode)).c_str());
}

// Returns 0 when the four elements exist and 6 at the first one missing, whose name goes to the
// caller's string if there is one. What was read before that stays in settings. An element that is
// present but unreadable is no failure: its setting keeps the value it came with.
int ReadHSVPickerElement(const tinyxml2::XMLElement& element, HSVPickerSettings& settings,
                         std::string* missing) {
    const auto lacks = [missing](const char* name) {
        if (missing != nullptr) {
            *missing = name;
        }
        return 6;
    };
    const tinyxml2::XMLElement* radius = element.FirstChildElement("RadiusInMM");
    if (radius == nullptr) {
        return lacks("RadiusInMM");
    }
    if (const std::optional<double> mm = ParsePickerFloat(radius->GetText())) {
        settings.radiusMm = static_cast<float>(*mm);
    }
    const tinyxml2::XMLElement* mode = element.FirstChildElement("ColorPickerMode");
    if (mode == nullptr) {
        return lacks("ColorPickerMode");
    }
    if (std::int64_t number = 0; mode->QueryInt64Text(&number) == tinyxml2::XML_SUCCESS) {
        settings.mode = ColorPickerModeFromNumber(number);
    }
    const tinyxml2::XMLElement* position = element.FirstChildElement("Position");
    if (position == nullptr) {
        // A centre left from before must not pass for a stored one, so it is cleared before
        // returning.
        settings.centreDips.reset();
        return lacks("Position");
    }
    const std::optional<double> x = ParsePickerFloat(position->Attribute("xPos"));
    const std::optional<double> y = ParsePickerFloat(position->Attribute("yPos"));
    if (x && y) {
        settings.centreDips = DoublePoint{*x, *y};
    }
    const tinyxml2::XMLElement* visible = element.FirstChildElement("IsVisible");
    if (visible == nullptr) {
        return lacks("IsVisible");
    }
    if (bool shown = false; visible->QueryBoolText(&shown) == tinyxml2::XML_SUCCESS) {
        settings.visible = shown;
    }
    return 0;
}

}  // namespace tamborelle
