// The nineteen jitter channels of a colour brush stroke, each bound to one
// generator of the brush's JitterProvider, and their per-stroke configuration
// from the preset and its brush shape.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "paint/JitterProvider.h"

namespace tamborelle {

class PaintSpec;

enum class DabJitter : std::size_t {
    Penetration,
    Bleed,
    Resaturation,
    PaperOffsetAngle,
    PaperOffsetDistance,
    PaperSpare1,
    PaperSpare2,
    PaperSpare3,
    Hue,
    Saturation,
    Value,
    ScatterDistance,
    ScatterAngle,
    Size,
    Roundness,
    Feather,
    TipAngle,
    TipOpacity,
    Accumulation,
};
inline constexpr std::size_t kDabJitterCount = 19;

class DabJitterChannels {
  public:
    // The generator each channel draws from: generator 11 feeds none, and
    // generator 0 feeds both penetration and scatter angle, whose draws interleave.
    static constexpr std::array<int, kDabJitterCount> kGenerators = {0,  1,  2, 3,  4,  5,  6,  7,  8, 9,
                                                                     10, 12, 0, 13, 14, 15, 16, 17, 18};

    // Binds every channel to its generator of the provider (none without one:
    // the channels then return 0).
    void Bind(const std::shared_ptr<JitterProvider>& provider);
    // Resets every channel for a new stroke with the preset's and its shape's
    // drift flags, bounding modes and smoothing amounts.
    void Configure(const PaintSpec& spec);

    JitterChannel& operator[](DabJitter which) { return channels_[static_cast<std::size_t>(which)]; }

  private:
    std::shared_ptr<JitterProvider> provider_;
    std::array<JitterChannel, kDabJitterCount> channels_{};
};

}  // namespace tamborelle
