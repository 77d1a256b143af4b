// The brush ring's arithmetic, apart from the overlay: the twelve brush
// parameters it can show, which of them get a band, the bands' radii, the arcs
// that show each value, the frame and texture sizes, and the 576-byte constant
// block its pixel shader (BrushUberRingDX10PS.frag) reads. Lengths are render
// target pixels unless a name says DIPs; angles are degrees.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/color/TRGBColor.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "dial/RingCommonLayout.h"

namespace tamborelle {

class ResponseCurve;

// The brush parameters by kind (the speed dial's order and the slider curves').
inline constexpr int kBrushParameterCount = 12;
inline constexpr int kBrushDiameter = 0;
inline constexpr int kBrushTipOpacity = 1;
inline constexpr int kBrushTipRoundness = 2;
inline constexpr int kBrushTipAngle = 3;
inline constexpr int kBrushFlow = 4;
inline constexpr int kBrushFeather = 5;
inline constexpr int kBrushStrokeOpacity = 6;
inline constexpr int kBrushPenetration = 7;
inline constexpr int kBrushSpacing = 8;
inline constexpr int kBrushScattering = 9;
inline constexpr int kBrushBleed = 10;
inline constexpr int kBrushResaturation = 11;
// At most this many parameters have a band at a time.
inline constexpr int kBrushRingBands = 4;

// The kinds in the order of the block's band, arc and slider slots.
inline constexpr std::array<int, 12> kBrushBandSlotKinds{0, 5, 6, 1, 2, 3, 7, 9, 8, 4, 10, 11};
inline constexpr std::array<int, 11> kBrushArcSlotKinds{0, 5, 6, 1, 2, 7, 9, 8, 4, 10, 11};
inline constexpr std::array<int, 12> kBrushSliderSlotKinds{0, 5, 6, 1, 2, 3, 9, 7, 8, 4, 10, 11};

// One value arc: cos and sin of its start and end angle (each brought into
// [0, 360)), and its start and end in turns (start / 360 as computed, start /
// 360 + the arc's fraction of the circle).
struct BrushRingArc {
    float startCos = 0, startSin = 0, endCos = 0, endSin = 0, startTurn = 0, endTurn = 0;
};

// The pixel shader's block (std140 with every member a float or vec of its
// own). Positions are render-target pixels; the render thread moves the four
// marked * into the ring texture before the draw.
struct BrushRingBlock {
    static constexpr std::size_t kBytes = 576;
    float tint[4] = {};                 // 0: controls colour x 0.8, alpha 0.8
    float brushColor[4] = {};           // 16: the current colour, alpha 1
    float centre[2] = {};               // 32 *
    float bands[12][2] = {};            // 40: inner, outer radius by kBrushBandSlotKinds
    BrushRingArc arcs[11];              // 136: by kBrushArcSlotKinds
    float textureSize[2] = {};          // 400
    float readoutAnchor[2] = {};        // 408 *
    float baseAngle[2] = {};            // 416: cos, sin of the readout base angle
    float needleOuter[2] = {};          // 424 * the tip-angle needle's ends
    float needleInner[2] = {};          // 432 *
    float paperSize[2] = {1.0f, 1.0f};  // 440
    float readoutSpacing = 0;           // 448
    float arcFractions[11] = {};        // 452: by kBrushArcSlotKinds
    float sliders[12] = {};             // 496: 0..1 by kBrushSliderSlotKinds
    float baseTurn = 0;                 // 544: the base angle / 360
    float holeRadius = 0;               // 548
    float reserved[6] = {};             // 552
};
static_assert(sizeof(BrushRingArc) == 24);
static_assert(sizeof(BrushRingBlock) == BrushRingBlock::kBytes);
static_assert(offsetof(BrushRingBlock, centre) == 32 && offsetof(BrushRingBlock, bands) == 40 &&
              offsetof(BrushRingBlock, arcs) == 136 && offsetof(BrushRingBlock, textureSize) == 400 &&
              offsetof(BrushRingBlock, readoutAnchor) == 408 &&
              offsetof(BrushRingBlock, needleOuter) == 424 && offsetof(BrushRingBlock, paperSize) == 440 &&
              offsetof(BrushRingBlock, readoutSpacing) == 448 &&
              offsetof(BrushRingBlock, arcFractions) == 452 && offsetof(BrushRingBlock, sliders) == 496 &&
              offsetof(BrushRingBlock, baseTurn) == 544 && offsetof(BrushRingBlock, holeRadius) == 548);

// "Diameter", "Tip Opacity" ... "Resaturation"; empty for another kind.
std::string_view BrushParameterName(int kind);
// The value as the readout shows it: x 100 for the percentage kinds.
double BrushReadoutValue(int kind, double value);
// "Diameter: 12.3", "Flow: 50.0%", "Tip Angle: 90.0°": the readout value with
// its tenths truncated, never rounded. value is the preset's own (0.5 for 50%).
std::u16string BrushReadoutLine(int kind, double value);
// The line of the kind's widest value ("Spacing: 3200.0%"), which sizes the box.
std::u16string BrushReadoutWidestLine(int kind);

// The display order that starts at kind: kind, kind + 1, ... modulo 12.
std::array<int, 12> BrushDisplayOrderFrom(int kind);
// The first four kinds of the display order that may be shown get a band.
std::array<bool, 12> OfferBrushParameters(const std::array<int, 12>& order,
                                          const std::array<bool, 12>& eligible);
// The first offered kind after current in kind order (modulo 12); none when
// nothing is offered.
std::optional<int> NextOfferedBrushParameter(int current, const std::array<bool, 12>& offered);
// The dial step of the curve at value: the step of the segment holding it
// (start inclusive), the first's below, the last's at or beyond its end, 0
// for an empty curve.
float BrushParameterStepSize(const ResponseCurve& curve, float value);

// What the layout is made from.
// Where the ring stands (RingPlacementInputs) and what its bands show.
struct BrushRingInputs : RingPlacementInputs {
    std::array<int, 12> order = BrushDisplayOrderFrom(0);
    std::array<bool, 12> offered{};
    std::array<float, 12> sliders{};  // by kind, 0..1
    TRGBColor controls{0.09f, 0.09f, 0.09f};
    TRGBColor brush{1.0f, 0.0f, 0.0f};
    std::array<float, 2> paperSize{1.0f, 1.0f};
};

struct BrushRingLayout {
    BrushRingBlock block;
    int offeredCount = 0;
    // Radii by kind; -1000000 for a kind without a band.
    std::array<double, 12> inner{};
    std::array<double, 12> outer{};
    double holeRadius = 0.0;
    double outerRadius = 0.0;
    // The outer radius and 2 mm.
    double outerSize = 0.0;
    DoublePoint centrePixels;
    DoubleRect framePixels;
    std::int32_t textureWidth = 2;
    std::int32_t textureHeight = 2;
    DoublePoint frameOffset{1.0, 1.0};
    double readoutSpacing = 0.0;
    double baseAngle = 90.0;
};

inline constexpr double kNoBand = -1000000.0;

BrushRingLayout LayOutBrushRing(const BrushRingInputs& in);

// An angle brought into [0, 360).
double NormalizeRingAngle(double degrees);

}  // namespace tamborelle
