// Random numbers for brush dynamics. A JitterProvider is a bank of 19
// Mersenne Twister generators (standard default seed, never reseeded), owned by
// a brush tool or the stroke preview; a JitterChannel shapes one generator's
// numbers for one jittered quantity: optional tent smoothing (so jitter drifts
// from dab to dab), an optional random walk, and folding into a range.
//
// Every number comes from a seeded engine divided by that engine's own range,
// so a stroke painted twice by fresh providers is painted identically.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace tamborelle {

struct JitterGenerator {
    std::mt19937 engine{std::mt19937::default_seed};
    float low = 0.0f;
    float high = 1.0f;

    // (int32)(((high - low) u + low) × 32767) with u = next output × 2^-32 in [0, 1);
    // 0..32767 with the default range.
    std::int32_t NextRaw();
};

class JitterProvider : public std::enable_shared_from_this<JitterProvider> {
  public:
    static constexpr int kGeneratorCount = 19;

    static std::shared_ptr<JitterProvider> Make();

    JitterGenerator& Generator(int index) { return generators_.at(static_cast<std::size_t>(index)); }

    // A number in [0, 1] from an engine of its own (not one of the 19): the
    // random flips of image tips and the stroke's random value.
    double NextUnit();

  private:
    std::array<JitterGenerator, kGeneratorCount> generators_{};
    std::mt19937 unitEngine_{std::mt19937::default_seed};
};

class JitterChannel {
  public:
    static constexpr float kRawMax = 32767.0f;

    JitterChannel() = default;
    explicit JitterChannel(JitterGenerator* generator) : generator_(generator) {}
    void Bind(JitterGenerator* generator) { generator_ = generator; }

    // Resets the channel for a new stroke. smoothing 0: unfiltered; otherwise a
    // tent over 2n + 1 raw values, n = ceil(150 × smoothing), primed at once.
    void Configure(int cumulative, int boundingMode, float smoothing);

    // The next smoothed random number, 0..32767.
    float NextValue();
    // (NextValue / 32767 × 2 − 1) × amount × 180 degrees, walked when
    // cumulative, normalised into [0, 360).
    float NextAngle(float amount);
    // (NextValue / 32767 × 2 − 1) × scale, walked when cumulative: a scatter
    // or offset distance.
    float NextOffset(float scale);
    // value moved by (high − low) × amount × a number in [−1, 1] (walked when
    // cumulative), folded into [min, max] by the bounding mode (0 reflect,
    // 1 wrap, 2 clamp, 3 none; other modes return the moved value unclamped),
    // then clamped to [clampLow, clampHigh] for modes 0 to 3.
    float Jitter(float value, float amount, float low, float high, float min, float max, float clampLow,
                 float clampHigh);
    // The form with min = clampLow = low and max = clampHigh = high.
    float Jitter(float value, float amount, float low, float high) {
        return Jitter(value, amount, low, high, low, high, low, high);
    }

    int HalfWidth() const { return halfWidth_; }
    std::uint32_t TapCount() const { return tapCount_; }
    bool IsCumulative() const { return cumulative_ != 0; }
    double Accumulator() const { return accumulator_; }

  private:
    std::int32_t Raw() { return generator_ != nullptr ? generator_->NextRaw() : 0; }

    JitterGenerator* generator_ = nullptr;
    // Running sums over the ring: the newest n + 1 values, all 2n + 1 values
    // and the tent-weighted sum.
    std::int64_t newestSum_ = 0;
    std::int64_t ringSum_ = 0;
    std::int64_t tentSum_ = 0;
    std::uint32_t normaliser_ = 1;
    std::uint32_t ringIndex_ = 0;  // the oldest value
    std::int32_t halfWidth_ = 0;
    std::uint32_t tapCount_ = 1;
    double accumulator_ = 0.0;
    std::vector<std::int32_t> ring_;
    std::int32_t cumulative_ = 0;
    std::int32_t boundingMode_ = 0;
};

}  // namespace tamborelle
