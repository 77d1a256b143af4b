// Float red, green and blue, nominally 0 to 1: the colour of GPU clears, tints and mixing.
#pragma once

#include <cstdint>

#include "core/color/IFWColor.h"

namespace tamborelle {

// Holds three floats without alpha or clamping and converts them through IFWColor. The HSL and HSV
// types use it as the intermediate step of their own conversions.
class TRGBColor final : public IFWColor {
  public:
    // Returned by GetTypeId, which lets code holding an IFWColor tell the concrete type.
    static constexpr int32_t TypeId = 0;

    TRGBColor() = default;
    TRGBColor(float r, float g, float b) : red(r), green(g), blue(b) {}

    int32_t GetTypeId() const override { return TypeId; }
    void ToHSL(THSLColor& out) const override;
    void ToHSV(THSVColor& out) const override;
    void ToG8(TG8Color& out) const override;
    void ToRGB24(TRGB24Color& out) const override;
    void ToARGB(TARGBColor& out) const override;
    void ToARGB32(TARGB32Color& out) const override;
    void ToRGB(TRGBColor& out) const override;
    void Assign(const IFWColor& source) override;

    // Exact comparison without tolerance, so colours that round to the same bytes can still be
    // unequal.
    friend bool operator==(const TRGBColor& a, const TRGBColor& b) {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    }

    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
};

}  // namespace tamborelle
