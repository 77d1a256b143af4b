// Float hue, saturation and value; a negative hue means the colour has no hue (a gray).
#pragma once

#include <cstdint>

#include "core/color/IFWColor.h"

namespace tamborelle {

// Stores three floats unclamped and converts them to the other colour models through IFWColor.
// Code that reads hue directly must allow for the negative marker before using it as an angle or
// position.
class THSVColor final : public IFWColor {
  public:
    static constexpr int32_t TypeId = 7;

    THSVColor() = default;
    THSVColor(float h, float s, float v) : hue(h), saturation(s), value(v) {}

    int32_t GetTypeId() const override { return TypeId; }
    void ToHSL(THSLColor& out) const override;
    void ToHSV(THSVColor& out) const override;
    void ToG8(TG8Color& out) const override;
    void ToRGB24(TRGB24Color& out) const override;
    void ToARGB(TARGBColor& out) const override;
    void ToARGB32(TARGB32Color& out) const override;
    void ToRGB(TRGBColor& out) const override;
    void Assign(const IFWColor& source) override;

    // Exact float comparison, hue included: two grays of equal value but different hues are
    // unequal, and a NaN field makes a colour unequal even to itself.
    friend bool operator==(const THSVColor& a, const THSVColor& b) {
        return a.hue == b.hue && a.saturation == b.saturation && a.value == b.value;
    }

    float hue = 0.0f;
    float saturation = 0.0f;
    float value = 0.0f;
};

}  // namespace tamborelle
