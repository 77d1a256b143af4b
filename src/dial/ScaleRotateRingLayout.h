// The navigation ring's arithmetic, apart from the overlay: the scale band
// (the zoom as an arc whose value lies in the marker direction) and the
// rotation band (a needle at the canvas rotation), their stacking with the
// band the dial changes outside, the readout texts, and the 192-byte block
// of ScaleRotationUberRingDX10PS.frag. Also the dial's zoom step and the
// rotation's snap to right angles. Lengths are pixels, angles degrees.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "core/color/TRGBColor.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "dial/ColorRingLayout.h"

namespace tamborelle {

inline constexpr int kNavigationScale = 0;
inline constexpr int kNavigationRotation = 1;

struct ScaleRotateRingBlock {
    static constexpr std::size_t kBytes = 192;
    float background[4] = {};     // 0: controls colour x 0.8, alpha 0.8
    float fixedColor[4] = {};     // 16: (0.5, 0.5, 0.5, 1)
    float centre[2] = {};         // 32 *
    float scaleBand[2] = {};      // 40
    float rotationBand[2] = {};   // 48
    ColorRingArc scaleArc;        // 56
    float textureSize[2] = {};    // 80
    float readoutAnchor[2] = {};  // 88 *
    float orientation[2] = {};    // 96
    float north[2] = {};          // 104 *
    float needleAngle[2] = {};    // 112: cos, sin
    float needleOuter[2] = {};    // 120 *
    float needleInner[2] = {};    // 128 *
    float rotationWidth = 0;      // 136
    float readoutSpacing = 0;     // 140
    float arcFraction = 0;        // 144
    float scaleValue = 0;         // 148: zoom / 128
    float rotationValue = 0;      // 152: rotation / 360
    float orientationTurn = 0;    // 156
    float innerRadius = 0;        // 160
    float reserved[7] = {};       // 164
};
static_assert(sizeof(ScaleRotateRingBlock) == ScaleRotateRingBlock::kBytes);
static_assert(offsetof(ScaleRotateRingBlock, scaleArc) == 56 &&
              offsetof(ScaleRotateRingBlock, textureSize) == 80 &&
              offsetof(ScaleRotateRingBlock, north) == 104 &&
              offsetof(ScaleRotateRingBlock, needleInner) == 128 &&
              offsetof(ScaleRotateRingBlock, rotationWidth) == 136 &&
              offsetof(ScaleRotateRingBlock, scaleValue) == 148 &&
              offsetof(ScaleRotateRingBlock, innerRadius) == 160);

// "100.0%" from a zoom of 1, "90.0°" from 90: truncated tenths.
std::u16string NavigationZoomText(double zoom);
std::u16string NavigationRotationText(double degrees);
// The readout: zoom, line break, rotation; its widest sample.
std::u16string NavigationReadoutLine(double zoom, double degrees);
std::u16string NavigationReadoutWidestLine();

// The zoom after a turn of delta degrees: 0.02 per degree.
double NavigationZoomAfter(double zoom, double delta);
// The rotation after a turn: wrapped into [0, 360), then snapped to 0, 90,
// 180 or 270 when strictly within a degree of it.
double NavigationRotationAfter(double degrees, double delta);

struct ScaleRotateRingInputs {
    std::array<int, 2> order{kNavigationScale, kNavigationRotation};
    double zoom = 1.0;
    double rotation = 0.0;
    double dpi = 96.0;
    bool anchored = false;
    DoublePoint centreDips;
    double anchoredInnerPixels = 0.0;
    bool leftHanded = false;
    TRGBColor controls{0.09f, 0.09f, 0.09f};
};

struct ScaleRotateRingLayout : RingFrameLayout {
    ScaleRotateRingBlock block;
    // Radii by kind.
    std::array<double, 2> inner{};
    std::array<double, 2> outer{};
    DoublePoint readoutAnchor;
};

ScaleRotateRingLayout LayOutScaleRotateRing(const ScaleRotateRingInputs& in);

}  // namespace tamborelle
