// Float alpha, red, green and blue, nominally 0 to 1; the 16-bit image packs them into 64 bits.
#pragma once

#include <cstdint>

#include "core/color/IFWColor.h"

namespace tamborelle {

class TARGBColor final : public IFWColor {
  public:
    static constexpr int32_t TypeId = 1;

    TARGBColor() = default;
    TARGBColor(float a, float r, float g, float b) : alpha(a), red(r), green(g), blue(b) {}
    // The 16-bit pixel: each channel clamped to 0 to 1 and rounded to 16 bits; alpha in bits
    // 0 to 15, blue 16 to 31, green 32 to 47, red 48 to 63.
    uint64_t PackRGBA64() const;

    int32_t GetTypeId() const override { return TypeId; }
    void ToHSL(THSLColor& out) const override;
    void ToHSV(THSVColor& out) const override;
    void ToG8(TG8Color& out) const override;
    void ToRGB24(TRGB24Color& out) const override;
    void ToARGB(TARGBColor& out) const override;
    void ToARGB32(TARGB32Color& out) const override;
    void ToRGB(TRGBColor& out) const override;
    void Assign(const IFWColor& source) override;

    friend bool operator==(const TARGBColor& a, const TARGBColor& b) {
        return a.alpha == b.alpha && a.red == b.red && a.green == b.green && a.blue == b.blue;
    }

    float alpha = 0.0f;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
};

}  // namespace tamborelle
