/*
 * Turns a pointer sample's pressure, speed, tilt and twist into a dab's size, angle and other
 * parameters, through functions that keep nothing between calls. ConfigureDynamics runs first and
 * reduces the preset's flags, the device kind and its capabilities to one set of switches.
 * SpeedFraction, ComputeDabSize and ComputeDabParameter read those switches, and a default state
 * has them all off. The speed fraction and tilt factor of a sample are worked out separately and
 * handed in with the inputs. Size and parameters follow one order: pressure, speed, clamp, jitter.
 * DabExtent and the live size functions set how large a dab may grow.
 */
#include "paint/DabDynamics.h"

#include <algorithm>
#include <cmath>

#include "brushes/BaseBrushShape.h"
#include "core/geometry/PointGeometry.h"
#include "paint/JitterProvider.h"

namespace tamborelle {

namespace {

// The enumerator values double as array positions, so the enum's order and kDabParameterCount must
// change together.
constexpr std::size_t Index(DabParameter p) {
    return static_cast<std::size_t>(p);
}

}  // namespace

// Switches start false and the loop turns them on for a pen only. For any other device a parameter
// becomes active through its jitter or the live dial alone.
DabDynamicsState ConfigureDynamics(const DabDynamicsSettings& settings, bool pressureAvailable,
                                   bool barrelAvailable, bool tiltAvailable, PointerDeviceKind kind) {
    DabDynamicsState state;
    const bool pen = kind == PointerDeviceKind::Pen;
    const bool touch = kind == PointerDeviceKind::TouchScreen;
    if (pen) {
        state.speedDivisor = 3.4f;
        state.speedFloor = 0.02f;
        state.speedStrength = settings.stylusVelocityStrength;
        // At a factor of 1 the enlargement would multiply by 1, so the switch stays off and tilt
        // does not make the size active.
        state.tiltEnlarges = tiltAvailable && !settings.tiltMuted && settings.tiltEnlargesDab &&
                             settings.tiltSizeFactor > 1.0f;
    } else if (touch) {
        state.speedDivisor = 1.3f;
        state.speedFloor = 0.04f;
        state.speedStrength = settings.fingerVelocityStrength;
    } else {
        state.speedDivisor = 4.0f;
        state.speedFloor = 0.08f;
        state.speedStrength = settings.mouseVelocityStrength;
    }
    for (std::size_t i = 0; i < kDabParameterCount; ++i) {
        const DabVariesFlags& f = settings.varies[i];
        // Size dynamics can be switched off as a whole, and so can accumulation's.
        const bool allowed = !(i == Index(DabParameter::Size) && settings.sizeVariationsOff) &&
                             !(i == Index(DabParameter::Accumulation) && settings.opacityVariationsOff);
        if (pen) {
            state.pressure[i] = allowed && pressureAvailable && f.pressure;
            state.barrel[i] = allowed && barrelAvailable && f.barrel;
            // Size answers tilt through tiltEnlarges instead, and ComputeDabParameter has no tilt
            // step for roundness.
            const bool tiltParameter = i != Index(DabParameter::Size) && i != Index(DabParameter::Roundness);
            state.tilt[i] = tiltParameter && tiltAvailable && !settings.tiltMuted && f.tilt;
        }
        // Only a pen's speed varies a stroke. The presets give the mouse and
        // the finger, which report no pressure, slowness flags on size and
        // opacity: at an ordinary drag (0.05-0.5 mm/ms against their scales of
        // 4 and 1.3 mm/ms) those would hold most brushes near their minimum,
        // a thin faint line. Every kind but the pen paints as a pen pressed
        // fully and moved steadily: each parameter at its preset's value.
        if (!settings.snapping && allowed && pen) {
            state.slowness[i] = f.stylusSlowness;
            // Speed means that either flag is set, and slowness then picks the direction. With
            // both flags set, slowness wins wherever it is consulted.
            state.speed[i] = f.stylusSpeed || f.stylusSlowness;
        }
    }
    // Slowness needs no test of its own because it implies speed.
    auto varies = [&](DabParameter p, bool withTilt) {
        const std::size_t i = Index(p);
        return state.pressure[i] || state.barrel[i] || state.speed[i] || (withTilt && state.tilt[i]) ||
               settings.jitter[i] != 0.0f;
    };
    // These are the dial's numbers, not DabParameter values: feather is 5 here but 1 in the enum,
    // so live must not be used as an index.
    const std::int32_t live = settings.liveParameter;
    state.active[Index(DabParameter::Size)] =
        live == 0 || varies(DabParameter::Size, false) || state.tiltEnlarges;
    // With a tip image, feather and roundness stay inactive even when jittered or live, and
    // ComputeDabParameter hands back their base.
    state.active[Index(DabParameter::Feather)] =
        !settings.tipImage && (live == 5 || varies(DabParameter::Feather, true));
    state.active[Index(DabParameter::Roundness)] =
        !settings.tipImage && (live == 2 || varies(DabParameter::Roundness, false));
    state.active[Index(DabParameter::Penetration)] = live == 7 || varies(DabParameter::Penetration, true);
    state.active[Index(DabParameter::TipOpacity)] = live == 1 || varies(DabParameter::TipOpacity, true);
    state.active[Index(DabParameter::Accumulation)] = live == 4 || varies(DabParameter::Accumulation, true);
    state.active[Index(DabParameter::Bleed)] = live == 10 || varies(DabParameter::Bleed, true);
    state.active[Index(DabParameter::Resaturation)] = live == 11 || varies(DabParameter::Resaturation, true);
    return state;
}

// With a start of 80 degrees and a full fraction of 0.5, the full effect lies at 45 degrees and
// the span is 35. A tilt length of 0.25 puts the pen at 67.5 degrees, which gives 12.5 / 35, about
// 0.36.
float TiltFactor(float tiltX, float tiltY, float startAngleDegrees, float fullTiltFraction) {
    const double tx = tiltX, ty = tiltY, fraction = fullTiltFraction;
    const double t = std::sqrt(tx * tx + ty * ty);
    const double penAngle = std::max(30.0, 90.0 - 90.0 * t);
    const double start = startAngleDegrees;
    // Written as a negation so that a NaN start angle also gives 0.
    if (!(penAngle < start)) {
        return 0.0f;
    }
    // A start at or below the full-effect angle would make the span zero or negative. The minimum
    // of 1 turns that case into a ramp one degree wide.
    const double span = std::max(1.0, start - std::max(90.0 - 90.0 * fraction, 30.0));
    return static_cast<float>(std::clamp(std::min(span, start - penAngle) / span, 0.0, 1.0));
}

float SpeedFraction(float millimetresPerMillisecond, const DabDynamicsState& state) {
    if (!(state.speedDivisor > 0.0f)) {
        return 0.0f;
    }
    // A pen at 0.36 mm/ms gives (0.36 - 0.02) / 3.4 = 0.1.
    const float above = std::max(0.0f, millimetresPerMillisecond - state.speedFloor);
    return std::clamp(above / state.speedDivisor, 0.0f, 1.0f);
}

// At most one input is added to the base angle, in the order of the branches. An input the device
// lacks falls through to the next one.
DabAngle ComputeDabAngle(const DabAngleInputs& in) {
    DabAngle result;
    double h = in.baseAngle;
    const double tiltX = in.tiltX, tiltY = in.tiltY, twist = in.twist, barrel = in.barrelPressure;
    const double initial = in.initialDirection, current = in.currentDirection;
    if (in.useFirstDirection) {
        // Without a known direction the offset is 0, never the base angle again.
        h += in.firstDirectionKnown ? initial : 0.0;
    } else if (in.tiltAvailable && in.variesWithTilt && !in.tiltMuted) {
        // With x as the first argument the angle is counted from the y axis: a lean along +y gives
        // 0 and along +x gives 90.
        h += NormalizeAngleDegrees(std::atan2(tiltX, tiltY) * kDegreesPerRadian);
        result.followsTilt = true;
    } else if (in.twistAvailable && in.variesWithTwist) {
        h += in.canvasMirrored ? NormalizeAngleDegrees(360.0 - twist) : twist;
    } else if (in.barrelAvailable && in.variesWithBarrel) {
        h += barrel * 360.0;
    } else if (in.variesWithDirection) {
        h += current;
    }
    result.degrees = static_cast<float>(NormalizeAngleDegrees(h));
    return result;
}

std::int32_t DabExtent(const BaseBrushShape& shape, const DabExtentInputs& in) {
    const BrushShapeParameters& p = shape.Params();
    // The size jitter's bounding mode 3 lets a dab fold past the tip size.
    constexpr std::int32_t kFoldsPast = 3;
    constexpr std::int32_t kLiveSize = 0;
    constexpr std::int32_t kLiveFeather = 5;
    float size = p.Diameter;
    if (in.liveParameter == kLiveSize || (p.DiameterJitter != 0.0f && p.DiameterJitterMode == kFoldsPast)) {
        size = in.wet ? p.Diameter + 200.0f : 1024.0f;
    }
    // The dynamics can carry feather to either end, so the softer end decides the room needed.
    float feather = std::max(p.Feather, p.FeatherVariesTo);
    if ((p.FeatherJitter != 0.0f && p.FeatherJitterMode == kFoldsPast) ||
        (!in.tipImage && in.liveParameter == kLiveFeather)) {
        feather = 1.0f;
    }
    const double widest =
        std::ceil(static_cast<double>(shape.GetMaxDabExtent(std::min(size, 1024.0f), feather)));
    double extent = widest;
    if (in.tiltEnlarges) {
        // Growth by tilt stops here: a widest dab of 100 with a factor of 4 asks for 400, and gets
        // it only if this ceiling is at least that.
        const double ceiling = std::ceil(static_cast<double>(shape.GetMaxDabExtent(1000.0f, 1.0f)));
        extent = std::min(std::ceil(static_cast<double>(in.tiltSizeFactor) * widest), ceiling);
    }
    return static_cast<std::int32_t>(extent) + 5;
}

float LiveSizeLimit(float tipSize, bool wet) {
    // The dry value is the same formula with 1024 in place of the tip size + 200. The 1.6 is the
    // reach of a feather of 1.
    return wet ? (tipSize + 200.0f) * 1.6f / 2.0f : 819.2f;
}

float LiveDabSize(float currentSize, float feather, bool tipImage, float sizeLimit) {
    const float reach = tipImage ? 1.0f : 1.0f + 0.6f * feather;
    // The cap applies to the size with its soft edge, then the edge is divided out. With a limit
    // of 240 and feather 0.5, a size of 500 reaches 650, is cut to 480 and returns about 369.
    return std::min(2.0f * sizeLimit, currentSize * reach) / reach;
}

DabSize ComputeDabSize(const DabSizeInputs& in, const DabDynamicsState& state, JitterChannel* sizeJitter) {
    const std::size_t s = Index(DabParameter::Size);
    const float full = in.size;
    const float min = full * in.minimumFraction;
    float v = full;
    // A strength of 0 leaves the full size. Otherwise, for size 100, minimum fraction 0.2,
    // strength 1 and half pressure, v is 20 + 80 × 0.5 = 60. Barrel pressure counts only where
    // pressure is off.
    if (in.pressureStrength > 0.0f) {
        if (state.pressure[s]) {
            v = min + (full - min) * in.pressureStrength * in.pressure;
        } else if (state.barrel[s]) {
            v = min + (full - min) * in.pressureStrength * in.barrelPressure;
        }
    }
    if (state.speed[s]) {
        const float amount = state.slowness[s] ? 1.0f - in.speedFraction : in.speedFraction;
        // Speed works on what pressure left: from 60, with a minimum of 20, an amount of 0.5 and
        // strength 1, v becomes 40.
        v += amount * state.speedStrength * (min - v);
    }
    // A minimum fraction above 1 puts min over full, and std::clamp needs its bounds in order.
    v = std::clamp(v, std::min(min, full), std::max(min, full));
    const float extent = std::max(in.dabExtent, 0.1f);
    // Comes after the clamp because a tilted dab may exceed its full size. When the angle follows
    // the tilt, tiltSizeMultiplier stretches the dab below instead, so tilt is not counted twice.
    if (state.tiltEnlarges && !in.angleFollowsTilt && in.tiltSize > 0.0f) {
        v = std::clamp(v * ((1.0f - in.tiltSize) + in.tiltSize * in.tiltSizeFactor), 0.1f, extent);
    }
    if (in.jitterPercent > 0.0f && sizeJitter != nullptr) {
        v = sizeJitter->Jitter(v, in.jitterPercent / 100.0f, min, v, min, full, 0.1f, extent);
    }
    v = std::max(v, state.sizeFloor);
    DabSize out;
    // The radius leaves out the stretch, so a size that differs from twice the radius tells the
    // caller that the dab is stretched.
    out.radius = v / 2.0f;
    out.size = in.tiltSizeMultiplier > 1.0f ? std::clamp(v * in.tiltSizeMultiplier, 0.1f, extent) : v;
    return out;
}

float ComputeDabParameter(DabParameter parameter, const DabParameterInputs& in, const DabDynamicsState& state,
                          JitterChannel* jitter) {
    const std::size_t i = Index(parameter);
    if (!state.active[i]) {
        return in.value;
    }
    const float base = in.value;
    const float o = in.speedFraction;
    const bool slowness = state.slowness[i];
    const float strength = state.speedStrength;
    // -1 marks a parameter with no pressure source. A real pressure of 0 must still pass the tests
    // below, since it pulls the value to its minimum.
    const float pressure = state.pressure[i] ? in.pressure : (state.barrel[i] ? in.barrelPressure : -1.0f);
    float v = base;
    float low, high;
    if (parameter == DabParameter::Feather || parameter == DabParameter::Roundness) {
        // Here the bound is a value to move to, not a fraction: from 0.2 toward 1, half pressure
        // at strength 1 gives 0.6. Full pressure therefore reaches the bound, where the other
        // parameters reach their base.
        const float target = parameter == DabParameter::Roundness ? std::max(in.bound, 0.01f) : in.bound;
        if (in.pressureStrength > 0.0f && pressure >= 0.0f) {
            v += (target - v) * in.pressureStrength * pressure;
        }
        if (state.speed[i]) {
            v += (target - v) * (slowness ? 1.0f - o : o) * strength;
        }
        if (parameter == DabParameter::Feather && state.tilt[i]) {
            v += in.tiltMix * (target - v);
        }
        low = std::min(target, base);
        high = std::max(target, base);
    } else {
        // A base of 0.8 with a bound of 0.25 has its minimum at 0.2, and half pressure at strength
        // 1 gives 0.5.
        const float min = base * in.bound;
        if (in.pressureStrength > 0.0f && pressure >= 0.0f) {
            v = min + (base - min) * in.pressureStrength * pressure;
        }
        if (state.speed[i]) {
            switch (parameter) {
                case DabParameter::TipOpacity:
                    // Squaring softens slow strokes: a fraction of 0.5 moves the opacity a quarter
                    // of the way at strength 1.
                    v += (min - v) * strength * (slowness ? 1.0f - o * o : o * o);
                    break;
                case DabParameter::Bleed:
                    if (strength > 0.0f) {
                        v -= strength * o * (v - min);
                    }
                    break;
                case DabParameter::Resaturation:
                    v += (min - v) * strength * o;
                    break;
                default:
                    v += (min - v) * strength * (slowness ? 1.0f - o : o);
                    break;
            }
        }
        if (state.tilt[i]) {
            v += in.tiltMix * (min - v);
        }
        low = std::min(min, base);
        high = std::max(min, base);
    }
    // Strengths above 1 can overshoot the minimum or target, so the value returns to its range
    // before jitter starts from it.
    v = std::clamp(v, low, high);
    if (in.jitter > 0.0f && jitter != nullptr) {
        v = jitter->Jitter(v, in.jitter, low, high);
    }
    return v;
}

}  // namespace tamborelle
