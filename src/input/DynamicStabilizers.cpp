/*
 * Turns raw pen samples into steadier ones, with filter state carried from one sample to the next.
 * The small filters work on single numbers; the stabilizers run them, or their own arithmetic, on
 * positions and, where switched on, on pressure and other channels. A stabilizer's first
 * FilterStep call sets up its state from that sample, so one object has to see the samples in the
 * order they were drawn. Results are appended to output, and hold comes back false from every
 * variant here. Dynadraw may put out nothing for a sample; the others put out one result per
 * sample.
 */
#include "input/DynamicStabilizers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace tamborelle {

// The first input becomes the level unchanged, with no trend. After that the input is blended with
// the forecast level + trend. With both factors 0.11, inputs 0 and 10 give level 1.1 and trend
// 0.121, and another 10 gives about 2.19.
double HoltFilter::Step(double x) {
    if (!hasValue) {
        level = x;
        trend = 0.0;
        hasValue = true;
    } else {
        const double next = alpha * x + (1.0 - alpha) * (level + trend);
        // This has to run before level is replaced, because the trend is learned from the step
        // between the old and the new level.
        trend = beta * (next - level) + (1.0 - beta) * trend;
        level = next;
    }
    lastRaw = x;
    return level;
}

// Clears the running state but keeps alpha and beta, so the filter starts afresh with the same
// tuning.
void HoltFilter::Reset() {
    lastRaw = level = trend = 0.0;
    hasValue = false;
}

// The factor is clamped to 0..1, which keeps the output between the previous output and the input.
// The first input passes through whole, so a stroke does not start by creeping up from zero.
double LowPassFilter::Step(double x, double factor) {
    alpha = std::clamp(factor, 0.0, 1.0);
    output = hasValue ? alpha * x + (1.0 - alpha) * output : x;
    hasValue = true;
    lastRaw = x;
    return output;
}

// Converts the cutoff to a time constant tau and compares it with the sample spacing te. At 120
// samples a second a cutoff of 1 Hz gives about 0.05, heavy smoothing, and 10 Hz gives about 0.34.
// Both arguments have to be above zero.
double OneEuroAlpha(double frequency, double cutoff) {
    const double tau = 1.0 / (2.0 * std::numbers::pi * cutoff);
    const double te = 1.0 / frequency;
    return 1.0 / (1.0 + tau / te);
}

double OneEuroFilter::Step(double x) {
    // The speed comes from the raw inputs and must be taken before value.Step overwrites lastRaw.
    // The first sample has no predecessor and counts as standing still.
    const double dx = value.hasValue ? (x - value.lastRaw) * frequency : 0.0;
    const double edx = derivative.Step(dx, OneEuroAlpha(frequency, derivativeCutoff));
    // Faster movement raises the cutoff, so lag shrinks when it would show most. A steady 1 unit
    // per sample at 120 Hz is a speed of 120; the second sample's smoothed speed is about 6, and
    // with beta 0.007 the cutoff goes from 1 to about 1.04.
    const double cutoff = minCutoff + beta * std::abs(edx);
    return value.Step(x, OneEuroAlpha(frequency, cutoff));
}

void TwoEuroFilter::SetParameters(double f, double minC, double b, double dc) {
    // Written as a negated comparison so that NaN is refused as well. The three checks come before
    // the first assignment, so a throw leaves the filter as it was.
    if (!(f > 0.0)) {
        throw std::range_error("freq should be >0");
    }
    if (!(minC > 0.0)) {
        throw std::range_error("mincutoff should be >0");
    }
    if (!(dc > 0.0)) {
        throw std::range_error("dcutoff should be >0");
    }
    frequency = f;
    minCutoff = minC;
    beta = b;
    derivativeCutoff = dc;
}

// Same course as OneEuroFilter::Step, but the computed factor becomes the alpha of a Holt filter.
// The trend factor inside value and derivative is their own beta and stays at its default; the
// beta here scales speed into cutoff.
double TwoEuroFilter::Step(double x) {
    const double dx = value.hasValue ? (x - value.lastRaw) * frequency : 0.0;
    derivative.alpha = OneEuroAlpha(frequency, derivativeCutoff);
    const double edx = derivative.Step(dx);
    value.alpha = OneEuroAlpha(frequency, minCutoff + beta * std::abs(edx));
    return value.Step(x);
}

// ---------------------------------------------------------------------------

PointerEventDampeningStabilizer::PointerEventDampeningStabilizer(
    std::shared_ptr<SmoothingViewerLink> viewer, std::shared_ptr<SmoothingCanvasViewLink> canvasView,
    const SmoothingSettings& settings, float dpi)
    : PointerEventStabilizer(settings, dpi),
      viewer_(std::move(viewer)),
      canvasView_(std::move(canvasView)),
      settings_(settings),
      deadZone_(dpi > 0.0f ? 96.0 / double{dpi} : 1.0),
      speedType_(settings.DampenMovementsSpeedType) {}

// Blends the previous result with the new sample by a weight that depends on the settings and the
// pen speed. Inside the dead zone the previous result is put out again, so each input still yields
// one output.
bool PointerEventDampeningStabilizer::FilterStep(const PointerSample& sample, PointerSamples& output, bool,
                                                 bool*, bool& hold) {
    hold = false;
    // Read anew for each sample, so a changed dampening setting takes effect in mid-stroke. The
    // speed type, by contrast, is fixed at construction.
    const SmoothingSettings live = viewer_ ? viewer_->LiveSmoothingSettings() : settings_;
    // A DampeningFactor from 0 to 1 gives a base from 1.0 down to 0.3.
    baseFactor_ = 0.3f + (1.0f - live.DampeningFactor) * 0.7f;
    speedFactor_ = 0.9f * live.DampeningSpeedFactor;
    if (!hasPrevious_) {
        hasPrevious_ = true;
        result_ = sample;
        lastRaw_ = sample.Data.Position;
    } else {
        const bool release = sample.Data.EventKind == PointerEventKind::Released;
        // Measured from the last raw position that was accepted, not from the smoothed one, so
        // slow movement adds up until it leaves the dead zone. A release passes however short the
        // distance.
        const double moved =
            std::hypot(sample.Data.Position.x - lastRaw_.x, sample.Data.Position.y - lastRaw_.y);
        if (release || moved > deadZone_) {
            float damp = 0.0f;
            if (speedType_ != 2 && speedFactor_ > 0.0f) {
                // Speeds from 0 to 0.8 map to f from 0 to 3; faster ones count as 0.8. Type 1
                // makes damp fall from 1 as speed rises, other types except 2 make it rise towards
                // 1, and type 2 leaves it at 0.
                const float f = std::min(sample.Data.AverageSpeed, 0.8f) * 3.75f;
                constexpr float e = 2.7182817f;
                damp = speedType_ == 1 ? std::pow(e, -speedFactor_ * f)
                                       : std::pow(e, -speedFactor_ * (3.0f - f));
            }
            const float b2 = baseFactor_ * baseFactor_;
            // Moves the weight from b2 towards 1 as damp grows. With a base of 0.3, b2 is 0.09, so
            // damp 0 gives 0.09, damp 0.5 gives 0.545 and damp 1 gives 1.
            const float k = b2 + damp * (1.0f - b2);
            PointerSampleData::Channels channels;
            channels.position = Switches().SmoothPosition != 0;
            channels.pressure = Switches().SmoothPressure != 0;
            channels.tilt = Switches().SmoothTilt != 0;
            channels.twist = Switches().SmoothTwist != 0;
            channels.speed = Switches().SmoothMotion != 0;
            // Copied first because the next statement overwrites result_ with the raw sample, and
            // the blend needs both.
            const PointerSampleData previous = result_.Data;
            result_ = sample;
            PointerSampleData::BlendChannels(result_.Data, channels, previous, sample.Data, k,
                                             sample.Data.EventKind);
            lastRaw_ = sample.Data.Position;
        }
    }
    // A result repeated from the dead zone would otherwise carry the kind of an earlier event,
    // such as a second press.
    result_.Data.EventKind = sample.Data.EventKind;
    output.push_back(result_);
    return true;
}

// ---------------------------------------------------------------------------

PointerEventDynadrawStabilizer::PointerEventDynadrawStabilizer(const SmoothingSettings& settings, float dpi)
    : PointerEventStabilizer(settings, dpi),
      minInterval_(settings.DynadrawMinInterval),
      massSetting_(settings.DynadrawMass),
      dragSetting_(settings.DynadrawDrag) {}

// Moves a heavy cursor after the pen: the offset divided by the mass is added to the velocity,
// drag shortens the velocity, and the cursor moves by what is left. With mass 10, drag 0.2 and the
// pen 100 away from a resting cursor, the velocity becomes 10, then 8, and the cursor moves 8.
bool PointerEventDynadrawStabilizer::FilterStep(const PointerSample& sample, PointerSamples& output, bool,
                                                bool*, bool& hold) {
    hold = false;
    bool result = true;
    if (!hasPrevious_) {
        hasPrevious_ = true;
        current_ = sample;
        cursor_ = lastCursor_ = sample.Data.Position;
        velocity_ = acceleration_ = direction_ = {0.0, 0.0};
        // Settings from 0 to 1 give a mass of 1 to 160 and a drag of 0 to 0.5. The drag grows with
        // the square: a setting of 0.5 gives 0.125.
        mass_ = 1.0 + 159.0 * double{massSetting_};
        drag_ = 0.5 * double{dragSetting_} * double{dragSetting_};
        fixedDirection_ = true;
        lastStep_ = sample.Data.Timestamp;
        output.push_back(sample);
    } else {
        const bool release = sample.Data.EventKind == PointerEventKind::Released;
        // The timestamps are unsigned, so the order is checked first; an earlier timestamp would
        // otherwise wrap round to a huge interval and count as due.
        const bool due =
            sample.Data.Timestamp >= lastStep_ && sample.Data.Timestamp - lastStep_ >= minInterval_;
        // A sample that comes too early puts nothing out and still returns true. False is returned
        // for a step that was due but left the cursor where it was.
        if (due || release) {
            lastStep_ = sample.Data.Timestamp;
            // Pressure, tilt and the rest come from the newest sample; the position is replaced
            // below when the cursor moves.
            current_ = sample;
            bool moved = false;
            const DoublePoint f{sample.Data.Position.x - cursor_.x, sample.Data.Position.y - cursor_.y};
            // With the pen on the cursor there is no pull, and the remaining velocity is not
            // applied either, so the cursor rests.
            if (static_cast<float>(std::hypot(f.x, f.y)) >= 1e-6f) {
                acceleration_ = {f.x / mass_, f.y / mass_};
                accelerationMagnitude_ = std::hypot(acceleration_.x, acceleration_.y);
                velocity_ = {velocity_.x + acceleration_.x, velocity_.y + acceleration_.y};
                velocityMagnitude_ = std::hypot(velocity_.x, velocity_.y);
                if (static_cast<float>(velocityMagnitude_) >= 1e-6f) {
                    direction_ = fixedDirection_ ? DoublePoint{0.6, 0.2}
                                                 : DoublePoint{-velocity_.y / velocityMagnitude_,
                                                               velocity_.x / velocityMagnitude_};
                    velocity_ = {velocity_.x * (1.0 - drag_), velocity_.y * (1.0 - drag_)};
                    lastCursor_ = cursor_;
                    cursor_ = {cursor_.x + velocity_.x, cursor_.y + velocity_.y};
                    current_.Data.Position = cursor_;
                    moved = true;
                }
            }
            // The release always goes on, so the stroke below always ends.
            if (release || moved) {
                output.push_back(current_);
                if (!release) {
                    lastEmitted_ = current_;
                }
            } else {
                result = false;
            }
        }
    }
    lastInput_ = sample;
    return result;
}

// ---------------------------------------------------------------------------

PointerEventDoubleExpStabilizer::PointerEventDoubleExpStabilizer(const SmoothingSettings& settings, float dpi,
                                                                 float reportRate)
    : PointerEventStabilizer(settings, dpi),
      reportRate_(reportRate),
      dampening_(settings.DampeningFactor),
      dampeningSpeed_(settings.DampeningSpeedFactor) {}

bool PointerEventDoubleExpStabilizer::FilterStep(const PointerSample& sample, PointerSamples& output, bool,
                                                 bool*, bool& hold) {
    hold = false;
    const bool pressure = Switches().SmoothPressure != 0;
    if (!hasPrevious_) {
        hasPrevious_ = true;
        // Dampening 0 gives a data factor of 0.85, 0.5 gives 0.43 and 1 gives 0.01. It is worked
        // out on the first sample and kept for the stroke.
        const float alpha = 0.85f * (1.0f - dampening_) + 0.01f * dampening_;
        for (HoltFilter* f : {&x_, &y_, &pressure_}) {
            if (f != &pressure_ || pressure) {
                f->alpha = double{alpha};
                f->beta = double{0.11f};
            }
        }
    }
    // Copies the whole sample first, so what is not filtered passes through as it came.
    result_ = sample;
    result_.Data.Position = {double{static_cast<float>(x_.Step(sample.Data.Position.x))},
                             double{static_cast<float>(y_.Step(sample.Data.Position.y))}};
    if (pressure) {
        result_.Data.Pressure = static_cast<float>(pressure_.Step(double{sample.Data.Pressure}));
    }
    output.push_back(result_);
    return true;
}

// ---------------------------------------------------------------------------

namespace {

// The result of one sample through per-axis filters (and a pressure filter).
template <typename Filter>
void StepAxes(Filter& x, Filter& y, Filter* pressure, const PointerSample& sample, PointerSample& result) {
    // Whatever the filters do not replace stays raw, including the pressure when no pressure
    // filter is passed.
    result = sample;
    result.Data.Position = {x.Step(sample.Data.Position.x), y.Step(sample.Data.Position.y)};
    if (pressure) {
        result.Data.Pressure = static_cast<float>(pressure->Step(double{sample.Data.Pressure}));
    }
}

// Sets the tuning alone; the running state in value and derivative is left untouched.
template <typename Filter>
void Configure(Filter& f, double frequency, double minCutoff, double beta, double derivativeCutoff) {
    f.frequency = frequency;
    f.minCutoff = minCutoff;
    f.beta = beta;
    f.derivativeCutoff = derivativeCutoff;
}

}  // namespace

PointerEventOneEuroStabilizer::PointerEventOneEuroStabilizer(const SmoothingSettings& settings, float dpi,
                                                             float reportRate)
    : PointerEventStabilizer(settings, dpi),
      reportRate_(reportRate),
      dampening_(settings.DampeningFactor),
      dampeningSpeed_(settings.DampeningSpeedFactor) {
    for (OneEuroFilter* f : {&x_, &y_, &pressure_}) {
        Configure(*f, double{reportRate}, 1.0, 0.007, 1.0);
    }
}

// Tunes the filters on the first sample, then runs each position axis on its own. The sampling
// rate is the given report rate, not one measured from timestamps.
bool PointerEventOneEuroStabilizer::FilterStep(const PointerSample& sample, PointerSamples& output, bool,
                                               bool*, bool& hold) {
    hold = false;
    const bool pressure = Switches().SmoothPressure != 0;
    if (!hasPrevious_) {
        hasPrevious_ = true;
        // Dampening 0 gives 0.01 Hz, 0.5 about 0.32 Hz and 1 gives 10 Hz, the upper limit.
        const float minCutoff = std::clamp(std::pow(1000.0f, dampening_) / 100.0f, 0.0001f, 10.0f);
        // For settings from 0 to 1 this runs from 0.0001 to 1, so speed always has some influence
        // on the cutoff.
        const float beta = 0.0001f + dampeningSpeed_ * 0.9999f;
        for (OneEuroFilter* f : {&x_, &y_, &pressure_}) {
            if (f != &pressure_ || pressure) {
                Configure(*f, double{reportRate_}, double{minCutoff}, double{beta}, 1.0);
            }
        }
    }
    StepAxes(x_, y_, pressure ? &pressure_ : nullptr, sample, result_);
    output.push_back(result_);
    return true;
}

PointerEventTwoEuroStabilizer::PointerEventTwoEuroStabilizer(const SmoothingSettings& settings, float dpi,
                                                             float reportRate)
    : PointerEventStabilizer(settings, dpi),
      reportRate_(reportRate),
      dampening_(settings.DampeningFactor),
      dampeningSpeed_(settings.DampeningSpeedFactor) {}

bool PointerEventTwoEuroStabilizer::FilterStep(const PointerSample& sample, PointerSamples& output, bool,
                                               bool*, bool& hold) {
    hold = false;
    const bool pressure = Switches().SmoothPressure != 0;
    if (!hasPrevious_) {
        hasPrevious_ = true;
        const float minCutoff = std::clamp(std::pow(1000.0f, dampening_) / 100.0f, 0.0f, 10.0f);
        // Runs from 0 to 10 for settings from 0 to 1. At 0 the cutoff stays at minCutoff whatever
        // the speed.
        const float beta = 10.0f * dampeningSpeed_;
        for (TwoEuroFilter* f : {&x_, &y_, &pressure_}) {
            if (f != &pressure_ || pressure) {
                // A report rate that is not above zero throws from here, on the first sample of
                // the stroke, not from the constructor.
                f->SetParameters(double{reportRate_}, double{minCutoff}, double{beta}, 1.0);
            }
        }
    }
    StepAxes(x_, y_, pressure ? &pressure_ : nullptr, sample, result_);
    output.push_back(result_);
    return true;
}

}  // namespace tamborelle
