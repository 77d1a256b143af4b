// The colour ring's arithmetic, apart from the overlay: the six colour bands
// (hue, saturation, lightness; red, green, blue) of which the mode shows
// three, their stacking with the edited band outermost and widest, the arcs
// that put each value in the marker direction, the readout texts and the
// 320-byte block the two ring shaders (HSLUberRingDX10PS.frag,
// RGBUberRingDX10PS.frag) read. Lengths are render-target pixels unless a
// name says DIPs; angles are degrees from +x towards +y (y down).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/color/THSLColor.h"
#include "core/color/TRGBColor.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"

namespace tamborelle {

// The band kinds; the same numbers tell the scrubbing consumer which channel
// a turn edits.
inline constexpr int kColorHue = 0;
inline constexpr int kColorSaturation = 1;
inline constexpr int kColorLightness = 2;
inline constexpr int kColorRed = 3;
inline constexpr int kColorGreen = 4;
inline constexpr int kColorBlue = 5;
inline constexpr int kColorBandCount = 6;

// One value arc: cos and sin of its start and end angle (each in [0, 360)),
// its start in turns as computed and that plus the arc's fraction.
struct ColorRingArc {
    float startCos = 0, startSin = 0, endCos = 0, endSin = 0, startTurn = 0, endTurn = 0;
};

// The ring shaders' block (std140 with every member a float or vec of its
// own). The three marked * are moved into the ring texture before the draw.
struct ColorRingBlock {
    static constexpr std::size_t kBytes = 320;
    float background[4] = {};     // 0: controls colour x 0.8, alpha 0.8
    float rgb[4] = {};            // 16: the colour as RGB, 1
    float hsl[4] = {};            // 32: the colour as HSL, 1
    float centre[2] = {};         // 48 *
    float bands[6][2] = {};       // 56: inner, outer by kind; -1000000 hidden
    ColorRingArc arcs[5];         // 104: kinds 1 to 5
    float textureSize[2] = {};    // 224
    float readoutAnchor[2] = {};  // 232 * (-1000000 unless anchored)
    float orientation[2] = {};    // 240: cos, sin of the orientation
    float marker[2] = {};         // 248 * the edited band's middle in the marker direction
    float markerHalfWidth = 0;    // 256: half the edited band's width, less 1
    float lineWidth = 0;          // 260
    float readoutSpacing = 0;     // 264
    float arcFractions[5] = {};   // 268: kinds 1 to 5
    float orientationTurn = 0;    // 288
    float innerRadius = 0;        // 292
    float reserved[6] = {};       // 296
};
static_assert(sizeof(ColorRingArc) == 24);
static_assert(sizeof(ColorRingBlock) == ColorRingBlock::kBytes);
static_assert(offsetof(ColorRingBlock, centre) == 48 && offsetof(ColorRingBlock, bands) == 56 &&
              offsetof(ColorRingBlock, arcs) == 104 && offsetof(ColorRingBlock, textureSize) == 224 &&
              offsetof(ColorRingBlock, readoutAnchor) == 232 &&
              offsetof(ColorRingBlock, orientation) == 240 && offsetof(ColorRingBlock, marker) == 248 &&
              offsetof(ColorRingBlock, markerHalfWidth) == 256 &&
              offsetof(ColorRingBlock, readoutSpacing) == 264 &&
              offsetof(ColorRingBlock, arcFractions) == 268 &&
              offsetof(ColorRingBlock, orientationTurn) == 288 &&
              offsetof(ColorRingBlock, innerRadius) == 292);

// The display order: entry 0 the edited band, the others following it.
using ColorBandOrder = std::array<int, 6>;
inline constexpr ColorBandOrder kInitialColorBandOrder{0, 1, 2, 3, 4, 5};

bool ColorBandVisible(int kind, bool hsbMode);
// From entry 0 onwards the first band the mode shows becomes entry 0 (entry 0
// itself when it shows and `includeCurrent`), the five after it following.
ColorBandOrder NextColorBand(const ColorBandOrder& order, bool hsbMode, bool includeCurrent = false);

// "45.6%" from 0.456, "127" (the 0..255 form), "359.9°" from a hue of
// 0.99999: the integer part and one truncated tenth, never rounded.
std::u16string ColorPercentText(double value);
std::u16string ColorHueText(double hue);
std::u16string ColorByteText(double value);
// The value line of one band ("S: 100.0%", "R: 255" with bytes).
std::u16string ColorBandReadout(int kind, const THSLColor& color, bool bytes);
// The readout (three values) and its widest sample, separated by a space
// when anchored and a line break otherwise; RGB when the edited band is one.
std::u16string ColorReadoutLine(int current, const THSLColor& color, bool bytes, bool anchored);
std::u16string ColorReadoutWidestLine(int current, bool bytes, bool anchored);

struct ColorRingInputs {
    ColorBandOrder order = kInitialColorBandOrder;
    bool hsbMode = true;
    THSLColor color{0.0f, 1.0f, 0.5f};
    double dpi = 96.0;
    bool anchored = false;
    DoublePoint centreDips;
    // An anchored ring's inner radius (pixels).
    double anchoredInnerPixels = 0.0;
    bool leftHanded = false;
    TRGBColor controls{0.09f, 0.09f, 0.09f};
};

// The frame every ring's layout has: radii, centre, frame and texture.
struct RingFrameLayout {
    double innerRadius = 0.0;
    double outerRadius = 0.0;
    // The outer radius and 2 mm.
    double dockingRadius = 0.0;
    DoublePoint centrePixels;
    DoubleRect framePixels;
    std::int32_t textureWidth = 2;
    std::int32_t textureHeight = 2;
    double readoutSpacing = 0.0;
    // 90 (the marker right of the centre), 270 for a left-handed user.
    double orientation = 90.0;
};

struct ColorRingLayout : RingFrameLayout {
    ColorRingBlock block;
    // Radii by kind; -1000000 for a hidden band.
    std::array<double, 6> inner{};
    std::array<double, 6> outer{};
    // Where the readout box stands beside the ring (pixels), anchored or free.
    DoublePoint readoutSide;
};

ColorRingLayout LayOutColorRing(const ColorRingInputs& in);

// Stores the point into a block's two floats.
void PutRingPoint(float (&to)[2], double x, double y);
// The marker direction for an orientation: (sin O, -cos O).
DoublePoint RingMarkerDirection(double orientationDegrees);
// A value arc of a band between r0 and r1 showing v (0..1) in the marker
// direction of orientation O; its fraction of the circle goes to `fraction`.
ColorRingArc RingValueArc(double r0, double r1, double v, double orientationDegrees, double& fraction);
// The frame centre +/- radius and the texture that holds it with a pixel to spare.
void RingFrameAndTexture(const DoublePoint& centre, double radius, DoubleRect& frame, std::int32_t& width,
                         std::int32_t& height);

}  // namespace tamborelle
