/*
 * Walks a stroke from sample to sample and places dabs along it at a spacing that follows the last
 * dab's tip. StartStroke draws the first dab or holds it back until Step sees a direction. Step
 * then interpolates the pen's values for each dab, calls ComputeDab, and has UpdateSpacing set the
 * distance to the next one. What is left of that distance carries over in distanceToNextDab_, so
 * the spacing does not restart at each sample.
 */
#include "paint/BasePaintApplicator.h"

#include <cmath>
#include <numbers>

#include "core/geometry/PointGeometry.h"
#include "core/system/FrameTimer.h"

namespace tamborelle {

namespace {

// The signed shorter way from a to b, degrees: b − a brought into [−180, 180]
// by one step of 360; 0 when equal.
float TwistDelta(float a, float b) {
    if (a == b) {
        return 0.0f;
    }
    // From 350 to 10 the difference is -340, and one step of 360 makes it 20. One step is enough
    // while both angles lie within 0 to 360.
    float d = b - a;
    if (d > 180.0f) {
        d -= 360.0f;
    } else if (d < -180.0f) {
        d += 360.0f;
    }
    return d;
}

float WrapTwistClosed(float twist) {
    while (twist < 0.0f) {
        twist += 360.0f;
    }
    while (twist > 360.0f) {
        twist -= 360.0f;
    }
    return twist;
}

}  // namespace

double BasePaintApplicator::NowSeconds() const {
    // A function-local static: all applicators share one timer, so their times can be compared.
    static const FrameTimer timer;
    return timer.NowSeconds();
}

void BasePaintApplicator::DrawFirstDab(const PointerSample& at, DirtyRegion& out) {
    ComputeDab(at, out, false);
    // The distance to the next dab depends on the direction of travel, so it is left for the next
    // Step to work out.
    spacingStale_ = true;
    pendingRegion_.UnionWith(out);
    MarkLayerWrittenOnGPU();
    firstDabTime_ = NowSeconds();
}

bool BasePaintApplicator::StartStroke(const PointerSample& sample, DirtyRegion& out) {
    if (symmetry_.limitToSector) {
        // Done before the first dab is drawn, so that the sector test already has this stroke's
        // bounds.
        symmetry_.ComputeSector(sample.Data.Position);
    }
    if (!orientationFollowsDirection_ || firstDirectionKnown_) {
        DrawFirstDab(sample, out);
    }
    lastSample_ = sample;
    return true;
}

void BasePaintApplicator::UpdateSpacing(float directionDegrees) {
    double size = lastDabSize_;
    if (!(size > 0.0)) {
        size = spacingSettings_.nominalDabSize;
    }
    if (lastDabRoundness_ != 1.0f) {
        constexpr double pi = std::numbers::pi;
        const double direction = directionDegrees, tipAngle = lastDabAngle_, roundness = lastDabRoundness_;
        double a = direction * kRadiansPerDegree + tipAngle;
        if (a > pi) {
            a -= 2.0 * pi;
        } else if (a < -pi) {
            a += 2.0 * pi;
        }
        if (std::fabs(a) != pi / 2.0) {
            const double c = std::cos(a) * roundness;
            // f is the tip's extent along the travel as a share of its size. For an unturned tip
            // of roundness 0.5, direction 90 gives 1 and direction 0 gives 0.5, so dabs sit closer
            // along the narrow side.
            const double f = std::sqrt(std::sin(a) * std::sin(a) + c * c);
            if (f <= 0.0) {
                size *= 0.01;
            } else if (f <= 1.0) {
                size *= f;
            }
        }
    }
    double step = spacingSettings_.spacing * size;
    if (step < spacingSettings_.minimumSpacing) {
        step = spacingSettings_.minimumSpacing;
    }
    if (!(step >= kMinimumDabStep)) {  // also catches not-a-number
        step = kMinimumDabStep;
    }
    distanceToNextDab_ = step;
    spacingStale_ = false;
}

void BasePaintApplicator::StepToSample(const PointerSample& sample, DirtyRegion& out) {
    Step(sample, out, false);
}

void BasePaintApplicator::StepToSampleWholeStroke(const PointerSample& sample, DirtyRegion& out) {
    Step(sample, out, true);
}

void BasePaintApplicator::Step(const PointerSample& sample, DirtyRegion& out, bool wholeStroke) {
    const PointerSampleData& from = lastSample_.Data;
    const PointerSampleData& to = sample.Data;
    const double dx = to.Position.x - from.Position.x;
    const double dy = to.Position.y - from.Position.y;
    const double e = std::hypot(dx, dy);
    const bool moved = e >= kMinimumMovement;
    if (moved) {
        // x comes first in atan2: 0 points along +y and 90 along +x. UpdateSpacing relies on this
        // when it adds the tip's angle. A movement too short to count keeps the previous
        // direction.
        directionDegrees_ = static_cast<float>(NormalizeAngleDegrees(std::atan2(dx, dy) * kDegreesPerRadian));
    }
    currentDirection_ = directionDegrees_;

    // The same flag decides at the stroke's start and here, so a first dab
    // held back there is always drawn at the first movement.
    if (orientationFollowsDirection_ && !firstDirectionKnown_) {
        out.Clear();
        // The distance is measured from the held first point, so tiny movements add up until they
        // give a direction.
        if (!moved) {
            return;  // lastSample stays the stroke's first point
        }
        // The directions are set before the held dab is drawn, so its ComputeDab can already read
        // them.
        firstDirectionKnown_ = true;
        initialDirection_ = currentDirection_;
        DrawFirstDab(lastSample_, out);
    }

    const float speedDelta = to.AverageSpeed - from.AverageSpeed;
    const float pressureDelta = to.Pressure - from.Pressure;
    const float tiltXDelta = to.TiltX - from.TiltX;
    const float tiltYDelta = to.TiltY - from.TiltY;
    const float barrelDelta = to.BarrelPressure - from.BarrelPressure;
    const float twistDelta = TwistDelta(from.Twist, to.Twist);

    if (spacingStale_) {
        UpdateSpacing(directionDegrees_);
    }

    double remaining = e;
    double t = 0.0;
    bool placed = false;
    double g = distanceToNextDab_;
    // With e = 10 and a steady step of 4, dabs fall at t = 0.4 and 0.8, and 2 pixels remain.
    while (remaining >= g) {
        t += e > 0.0 ? g / e : g;
        const auto tf = static_cast<float>(t);
        // Starts as a copy of the newer sample, so whatever is not interpolated below comes from
        // there.
        PointerSample dab = sample;
        dab.Data.Position = {from.Position.x + t * dx, from.Position.y + t * dy};
        dab.Data.AverageSpeed = from.AverageSpeed + tf * speedDelta;
        dab.Data.Pressure = from.Pressure + tf * pressureDelta;
        dab.Data.TiltX = from.TiltX + tf * tiltXDelta;
        dab.Data.TiltY = from.TiltY + tf * tiltYDelta;
        dab.Data.BarrelPressure = from.BarrelPressure + tf * barrelDelta;
        if (twistDelta == 0.0f) {
            dab.Data.Twist = from.Twist;
        } else if (wholeStroke) {
            dab.Data.Twist = WrapTwistClosed(from.Twist + tf * twistDelta);
        } else {
            dab.Data.Twist = static_cast<float>(NormalizeAngleDegrees(from.Twist + tf * twistDelta));
        }
        DirtyRegion local;
        ComputeDab(dab, local, false);
        // ComputeDab may have recorded a new tip size, angle or roundness, so the step is worked
        // out anew after each dab, and g is read from it below.
        UpdateSpacing(directionDegrees_);
        out.UnionWith(local);
        remaining -= g;
        placed = true;
        g = distanceToNextDab_;
    }
    // In the example above this leaves 4 - 2 = 2, so the next segment's first dab comes 2 pixels
    // in.
    distanceToNextDab_ = g - remaining;
    if (wholeStroke && placed) {
        firstDabTime_ = NowSeconds();
    }
    // Must stay last: from refers into lastSample_, and an earlier assignment would replace the
    // segment's start with its end.
    lastSample_ = sample;
}

}  // namespace tamborelle
