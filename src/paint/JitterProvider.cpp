/*
 * Turns random draws into jittered brush values. Configure() fills a ring of raw draws,
 * NextValue() replaces the oldest and returns a tent-weighted average, and NextAngle(),
 * NextOffset() and Jitter() each take one such value and map 0 to 32767 onto -1 to 1. Those three
 * share one accumulator when the channel is cumulative, so their results then depend on every
 * earlier call since Configure().
 */
#include "paint/JitterProvider.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/PointGeometry.h"

namespace tamborelle {

// Scales the draw into low..high, then to 16-bit steps, truncating: with low 0 and high 1, a draw
// of 2147483648 gives 0.5, then 16383.
std::int32_t JitterGenerator::NextRaw() {
    const double u = static_cast<double>(engine()) * (1.0 / 4294967296.0);
    const double lo = low;
    const double hi = high;
    const double mapped = (hi - lo) * u + lo;
    return static_cast<std::int32_t>(mapped * 32767.0);
}

std::shared_ptr<JitterProvider> JitterProvider::Make() {
    return std::make_shared<JitterProvider>();
}

// Dividing by max - min makes both 0 and 1 reachable.
double JitterProvider::NextUnit() {
    return static_cast<double>(unitEngine_() - std::mt19937::min()) /
           static_cast<double>(std::mt19937::max() - std::mt19937::min());
}

void JitterChannel::Configure(int cumulative, int boundingMode, float smoothing) {
    ring_.clear();
    cumulative_ = cumulative;
    boundingMode_ = boundingMode;
    accumulator_ = 0.0;
    newestSum_ = ringSum_ = tentSum_ = 0;
    ringIndex_ = 0;
    // The negated test also sends NaN here, leaving one tap and no smoothing.
    if (!(smoothing > 0.0f)) {
        halfWidth_ = 0;
        tapCount_ = 1;
        normaliser_ = 1;
        return;
    }
    // In float, as the setting is held: 0.2 × 150 is 30 taps each side, not 31.
    const int n = static_cast<int>(std::ceil(smoothing * 150.0f));
    halfWidth_ = n;
    tapCount_ = static_cast<std::uint32_t>(2 * n + 1);
    // The tent weights add up to this: n = 1 has weights 1, 2, 1 and a sum of 4.
    normaliser_ = static_cast<std::uint32_t>((n + 1) * (n + 1));
    ring_.resize(tapCount_);
    for (std::int32_t& v : ring_) {
        v = Raw();
    }
    // ring_[0] is the oldest, ring_[2n] the newest; the i-th newest has weight
    // n + 1 - |i - n|.
    for (std::uint32_t k = 0; k < tapCount_; ++k) {
        const int age = static_cast<int>(tapCount_ - 1 - k);
        const std::int64_t v = ring_[k];
        ringSum_ += v;
        if (age <= n) {
            newestSum_ += v;
        }
        tentSum_ += v * (n + 1 - std::abs(age - n));
    }
}

float JitterChannel::NextValue() {
    if (tapCount_ < 2) {
        return static_cast<float>(Raw());
    }
    const std::int64_t fresh = Raw();
    const std::uint32_t n = static_cast<std::uint32_t>(halfWidth_);
    // Before the replacement the ring holds ages 1..2n+1 (the oldest at
    // ringIndex_); the value that leaves the newest n + 1 has age n + 1.
    const std::int64_t oldest = ring_[ringIndex_];
    const std::int64_t leaving = ring_[(ringIndex_ + n) % tapCount_];
    // Must be taken before newestSum_ changes.
    const std::int64_t olderHalf = ringSum_ - newestSum_ + leaving;  // ages n+1 .. 2n+1
    newestSum_ += fresh - leaving;
    // Ageing by one step raises the weight of the newer values by 1 and lowers that of the older
    // half by 1, so the average needs no pass over the ring.
    tentSum_ += newestSum_ - olderHalf;
    ringSum_ += fresh - oldest;
    ring_[ringIndex_] = static_cast<std::int32_t>(fresh);
    ringIndex_ = (ringIndex_ + 1) % tapCount_;
    const double mean = static_cast<double>(tentSum_) / static_cast<double>(normaliser_);
    return static_cast<float>(std::min(mean, 32767.0));
}

float JitterChannel::NextAngle(float amount) {
    const double amountD = amount;
    const double value = NextValue();
    double a = (value / 32767.0 * 2.0 - 1.0) * amountD * 180.0;
    if (cumulative_ != 0) {
        a = NormalizeAngleDegrees(a + accumulator_);
        // Storing the normalised angle keeps the running total from growing over a long stroke.
        accumulator_ = a;
    }
    return static_cast<float>(NormalizeAngleDegrees(a));
}

float JitterChannel::NextOffset(float scale) {
    const double step = (static_cast<double>(NextValue()) / 32767.0 * 2.0 - 1.0) * static_cast<double>(scale);
    if (cumulative_ != 0) {
        accumulator_ += step;
        return static_cast<float>(accumulator_);
    }
    return static_cast<float>(step);
}

float JitterChannel::Jitter(float value, float amount, float low, float high, float min, float max,
                            float clampLow, float clampHigh) {
    const double lo = low, hi = high, mn = min, mx = max, start = value, amountD = amount;
    const double span = (hi - lo) * amountD;
    double width = mx - mn;
    // Keeps the division below valid when min equals max.
    if (width < 1.0) {
        width = 1.0;
    }
    const double next = NextValue();
    const double k = next / 32767.0 * 2.0 - 1.0;
    double v;
    if (cumulative_ != 0) {
        // The total is kept unbounded; only the returned value is folded or clamped.
        accumulator_ += span * k;
        v = start + accumulator_;
    } else {
        v = start + span * k;
    }
    const double u = (v - mn) / width;
    double result;
    switch (boundingMode_) {
        // Mirrors at both ends: u = 1.25 gives 0.75, and u = -0.25 gives 0.25.
        case 0: {
            const double w = std::floor(u);
            const double f = u - w;
            const bool odd = std::fmod(std::fabs(w), 2.0) == 1.0;
            result = mn + width * (odd ? 1.0 - f : f);
            break;
        }
        // Wraps around: u = 1.25 gives 0.25, and u = 1 lands on min.
        case 1:
            result = mn + width * (u - std::floor(u));
            break;
        case 2:
            result = mn + width * std::clamp(u, 0.0, 1.0);
            break;
        case 3:
            result = mn + width * u;
            break;
        // Any other mode skips the final clamp too.
        default:
            return static_cast<float>(v);
    }
    // max before min: a reversed clamp range gives clampHigh instead of undefined behaviour.
    return static_cast<float>(
        std::min(std::max(result, static_cast<double>(clampLow)), static_cast<double>(clampHigh)));
}

}  // namespace tamborelle
