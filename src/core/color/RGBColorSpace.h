// The colour-space record every image, texture and layer carries: how its stored values relate
// to light, as a preset transfer curve with its parameters or as sampled per-channel tables.
#pragma once

#include <cstdint>
#include <vector>

namespace tamborelle {

class RGBColorSpace {
  public:
    // Transfer kinds. 2 and 13 are unused numbers that, like 14 and 99, have no preset.
    static constexpr int32_t kLinear = 0;
    static constexpr int32_t kSRGB = 1;
    static constexpr int32_t kRec709 = 3;
    static constexpr int32_t kROMM = 4;
    static constexpr int32_t kGamma18 = 5;
    static constexpr int32_t kGamma22 = 6;
    static constexpr int32_t kGamma24 = 7;
    static constexpr int32_t kGamma25 = 8;
    static constexpr int32_t kGamma28 = 9;
    static constexpr int32_t kGamma30 = 10;
    static constexpr int32_t kGamma563Over256 = 11;
    static constexpr int32_t kPureGamma = 12;  // the stored gamma, no linear segment
    static constexpr int32_t kSampledTables = 14;
    static constexpr int32_t kLStar = 15;
    static constexpr int32_t kFromProfile = 99;  // take the kind of the profile's own curve

    // Sets the parameters of the record's kind's preset; the fields a preset does not name, and
    // every field for kinds without a preset, keep their values.
    void SetTransferCurvePreset();

    std::vector<float> redTable;
    std::vector<float> greenTable;
    std::vector<float> blueTable;
    float gamma = 1.0f;
    float a = 0.0f;  // offset of the power segment
    float b = 1.0f;  // slope of the linear segment
    float c = 0.0f;  // threshold of the linear segment, encoded side
    float d = 0.0f;  // threshold of the linear segment, linear side
    int32_t kind = kLinear;
};

}  // namespace tamborelle
