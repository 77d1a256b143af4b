// The colour jitter of a stroke's dabs: hue, saturation and value moved by
// their jitter channels, the purity shift, and the turn into pigment density
// for the density modes. The HSV form of the source colour is cached until the
// source changes.
#pragma once

#include <array>

#include "core/color/THSVColor.h"

namespace tamborelle {

class JitterChannel;

struct DabColorJitterSettings {
    float hueJitter = 0.0f;
    float saturationJitter = 0.0f;
    float valueJitter = 0.0f;
    float purityShift = 0.0f;  // −1 to 1: toward grey or toward full saturation
    bool toDensity = false;    // each channel becomes min(−log10 c, 3)
};

class DabColorJitter {
  public:
    using RGB = std::array<float, 3>;

    // A new stroke: the first Apply converts its source afresh.
    void Reset(const RGB& source);

    // The dab's colour for the source colour.
    RGB Apply(const RGB& source, const DabColorJitterSettings& settings, JitterChannel& hue,
              JitterChannel& saturation, JitterChannel& value);

  private:
    RGB previous_{-1.0f, -1.0f, -1.0f};
    THSVColor hsv_;
};

}  // namespace tamborelle
