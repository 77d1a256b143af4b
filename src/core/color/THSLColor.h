// Float hue, saturation and lightness, 0 to 1: the colour model of the colour wells and picker.
#pragma once

#include <cstdint>

#include "core/color/IFWColor.h"

namespace tamborelle {

class THSLColor final : public IFWColor {
  public:
    static constexpr int32_t TypeId = 8;

    THSLColor() = default;
    THSLColor(float h, float s, float l) : hue(h), saturation(s), lightness(l) {}
    explicit THSLColor(const TRGB24Color& rgb) { FromRGB24(rgb); }
    // The bytes divided by 255, then RGBToHSL.
    void FromRGB24(const TRGB24Color& rgb);

    int32_t GetTypeId() const override { return TypeId; }
    void ToHSL(THSLColor& out) const override;
    void ToHSV(THSVColor& out) const override;
    void ToG8(TG8Color& out) const override;
    void ToRGB24(TRGB24Color& out) const override;
    void ToARGB(TARGBColor& out) const override;
    void ToARGB32(TARGB32Color& out) const override;
    void ToRGB(TRGBColor& out) const override;
    void Assign(const IFWColor& source) override;

    friend bool operator==(const THSLColor& a, const THSLColor& b) {
        return a.hue == b.hue && a.saturation == b.saturation && a.lightness == b.lightness;
    }

    float hue = 0.0f;
    float saturation = 0.0f;
    float lightness = 0.0f;
};

}  // namespace tamborelle
