// Dab dynamics: which pen inputs may move which dab parameter (settled once per
// stroke by device kind), the tilt factor, the speed fraction, the dab's angle
// and its size. The colour brush applicator fills the settings from its preset
// and shape and runs these for every dab.
#pragma once

#include <array>
#include <cstdint>

#include "input/PointerSample.h"

namespace tamborelle {

class BaseBrushShape;
class JitterChannel;

// The parameters in the order the preset keeps their flag groups.
enum class DabParameter : std::int32_t {
    Size,
    Feather,
    TipOpacity,
    Accumulation,
    Penetration,
    Roundness,
    Bleed,
    Resaturation,
};
inline constexpr int kDabParameterCount = 8;

// One parameter's "varies with" flags.
struct DabVariesFlags {
    bool pressure = false;
    bool stylusSpeed = false;
    bool stylusSlowness = false;
    bool fingerSpeed = false;
    bool fingerSlowness = false;
    bool mouseSpeed = false;
    bool mouseSlowness = false;
    bool barrel = false;
    bool tilt = false;
};

// Live parameter numbers (the dial's speed-dial items); 12 is none.
inline constexpr std::int32_t kLiveParameterNone = 12;

struct DabDynamicsSettings {
    std::array<DabVariesFlags, kDabParameterCount> varies{};
    // Jitter amount of each parameter (0: no jitter).
    std::array<float, kDabParameterCount> jitter{};
    float stylusVelocityStrength = 0.0f;
    float fingerVelocityStrength = 1.0f;
    float mouseVelocityStrength = 1.0f;
    bool tiltEnlargesDab = false;  // the preset's flag
    float tiltSizeFactor = 4.0f;
    bool tiltMuted = false;
    bool snapping = false;  // no speed or slowness dynamics at all
    bool sizeVariationsOff = false;
    bool opacityVariationsOff = false;  // turns off every accumulation dynamic
    bool tipImage = false;
    std::int32_t liveParameter = kLiveParameterNone;
};

struct DabDynamicsState {
    std::array<bool, kDabParameterCount> pressure{}, barrel{}, speed{}, slowness{}, tilt{}, active{};
    float speedDivisor = 4.0f;
    float speedFloor = 0.08f;
    float speedStrength = 0.0f;
    // The smallest dab diameter in pixels, from any device: the finest preset
    // still lays a line that shows (a dab's coverage is read at pixel centres,
    // so a dab a pixel across or less falls between them as often as not, and
    // a tablet's positions lie anywhere between pixels).
    float sizeFloor = 2.0f;
    bool tiltEnlarges = false;

    bool Active(DabParameter p) const { return active[static_cast<std::size_t>(p)]; }
    bool Pressure(DabParameter p) const { return pressure[static_cast<std::size_t>(p)]; }
    bool Speed(DabParameter p) const { return speed[static_cast<std::size_t>(p)]; }
};

// Pen: divisor 3.4, floor 0.02, stylus flags; touch with contact size: 1.3,
// 0.04, no pressure, barrel or tilt; anything else (mouse, the pen's eraser
// end, other touch): 4.0, 0.08. Only the pen's speed flags apply: every other
// kind paints at the preset's values whatever its speed, its dabs at least
// two pixels across.
DabDynamicsState ConfigureDynamics(const DabDynamicsSettings& settings, bool pressureAvailable,
                                   bool barrelAvailable, bool tiltAvailable, PointerDeviceKind kind);

// How far the pen leans past the start angle, 0 to 1. The pen's angle above
// the surface is max(30, 90 − 90 |tilt|) degrees; full effect is reached
// 90 × (1 − fullTiltFraction) degrees (but not below 30) from upright.
float TiltFactor(float tiltX, float tiltY, float startAngleDegrees, float fullTiltFraction);

// Samples carry their average speed in millimetres per millisecond, and the
// floors and divisors above are in the same unit: a pen reads full speed at
// 3.4 mm/ms (3.4 m/s, a flick), so a stroke at an ordinary 50-500 mm/s has a
// fraction of 0.01-0.14 and a speed-linked setting stays near its base.
// With v the sample's speed: clamp(max(0, v - floor) / divisor, 0, 1).
float SpeedFraction(float millimetresPerMillisecond, const DabDynamicsState& state);

struct DabAngleInputs {
    float baseAngle = 0.0f;  // the shape's angle (the airbrush's turned by 180 when tilted)
    bool useFirstDirection = false;
    bool variesWithTilt = false;
    bool variesWithTwist = false;
    bool variesWithBarrel = false;
    bool variesWithDirection = false;
    bool tiltAvailable = false;
    bool tiltMuted = false;
    bool twistAvailable = false;
    bool barrelAvailable = false;
    bool canvasMirrored = false;
    float tiltX = 0.0f, tiltY = 0.0f, twist = 0.0f, barrelPressure = 0.0f;
    bool firstDirectionKnown = false;
    float initialDirection = 0.0f;
    float currentDirection = 0.0f;
};

struct DabAngle {
    float degrees = 0.0f;  // [0, 360)
    bool followsTilt = false;
};

// The dab's angle before angle jitter. A tip that keeps the stroke's first
// direction adds nothing while that direction is not known yet.
DabAngle ComputeDabAngle(const DabAngleInputs& in);

struct DabSizeInputs {
    float size = 1.0f;  // the dab's full diameter before dynamics
    float minimumFraction = 0.0f;
    float pressureStrength = 1.0f;
    float pressure = 1.0f;
    float barrelPressure = 1.0f;
    float speedFraction = 0.0f;  // SpeedFraction of the sample
    float tiltSize = 0.0f;       // the tilt factor when tilt enlarges the dab, else 0
    float tiltSizeFactor = 4.0f;
    float tiltSizeMultiplier = 1.0f;  // > 1 when the angle follows the tilt
    bool angleFollowsTilt = false;
    float jitterPercent = 0.0f;
    float dabExtent = 1024.0f;
};

// What the side of the square that holds one dab depends on beside the shape.
struct DabExtentInputs {
    bool wet = false;
    bool tipImage = false;  // the stroke stamps a tip image
    std::int32_t liveParameter = kLiveParameterNone;
    // The preset enlarges dabs with tilt, its tilt size factor is above 1 and
    // tilt is not muted.
    bool tiltEnlarges = false;
    float tiltSizeFactor = 4.0f;
};

// The side, in whole pixels, of the square that holds the largest dab the
// stroke may lay: the shape's widest dab (BaseBrushShape::GetMaxDabExtent)
// plus 5. A size the dial adjusts, or a size jitter that may fold past the
// tip size, reaches 1024 (the tip size + 200 on a wet stroke); a dab the tilt
// enlarges grows by the tilt size factor, up to the widest of a 1000-pixel
// tip. The size dynamics clamp every dab to it and a wet stroke's pickup is
// that square.
std::int32_t DabExtent(const BaseBrushShape& shape, const DabExtentInputs& in);

// Half the largest size a dab may take while the dial adjusts the size,
// counted with the soft edge: 819.2, or 1.6 × (tip size + 200) / 2 on a wet
// stroke, whose pickup holds no larger dab.
float LiveSizeLimit(float tipSize, bool wet);

// The size of a dab while the dial adjusts the size: the shape's current size
// whose reach (with a procedural tip's soft edge, 1 + 0.6 × feather) is at
// most twice the limit.
float LiveDabSize(float currentSize, float feather, bool tipImage, float sizeLimit);

struct DabSize {
    float size = 0.0f;
    float radius = 0.0f;
};

// The size dynamics: pressure (or barrel) from the minimum up, speed toward
// the minimum, tilt enlargement, then jitter (when jitterPercent > 0 and a
// channel is given). Never below the state's size floor.
DabSize ComputeDabSize(const DabSizeInputs& in, const DabDynamicsState& state, JitterChannel* sizeJitter);

struct DabParameterInputs {
    float value = 1.0f;  // the per-stroke base (feather, roundness, tip opacity, ...)
    // Feather: the feather target; roundness: the minimum roundness (at least
    // 0.01); every other parameter: its minimum fraction of the base.
    float bound = 0.0f;
    float pressureStrength = 1.0f;
    float pressure = 1.0f;
    float barrelPressure = 1.0f;
    float speedFraction = 0.0f;  // SpeedFraction of the sample
    float tiltMix = 0.0f;        // the tilt factor, 0 when the angle follows the tilt
    float jitter = 0.0f;         // the parameter's jitter amount
};

// The dynamics of one parameter other than size: pressure (or barrel), speed
// and tilt, the clamp to its range and the jitter inside that range. Feather
// and roundness move toward their bound; the others rise from their minimum
// with pressure and fall toward it with speed and tilt. An inactive parameter
// keeps its base.
float ComputeDabParameter(DabParameter parameter, const DabParameterInputs& in, const DabDynamicsState& state,
                          JitterChannel* jitter);

}  // namespace tamborelle
