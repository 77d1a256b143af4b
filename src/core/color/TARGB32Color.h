// Byte alpha, red, green and blue (0 to 255): the 8-bit image's pixel.
#pragma once

#include <cstdint>

#include "core/color/IFWColor.h"

namespace tamborelle {

// Holds four channels in 32-bit integers and converts itself to the other colour models through
// the IFWColor interface. Neither the constructor nor the fields enforce the byte range, so
// whoever writes them must keep to it.
class TARGB32Color final : public IFWColor {
  public:
    static constexpr int32_t TypeId = 2;

    TARGB32Color() = default;
    TARGB32Color(int32_t a, int32_t r, int32_t g, int32_t b) : alpha(a), red(r), green(g), blue(b) {}
    // Opaque, with the clamped bytes of the channels.
    explicit TARGB32Color(const TRGBColor& rgb);

    int32_t GetTypeId() const override { return TypeId; }
    void ToHSL(THSLColor& out) const override;
    void ToHSV(THSVColor& out) const override;
    void ToG8(TG8Color& out) const override;
    void ToRGB24(TRGB24Color& out) const override;
    void ToARGB(TARGBColor& out) const override;
    void ToARGB32(TARGB32Color& out) const override;
    void ToRGB(TRGBColor& out) const override;
    void Assign(const IFWColor& source) override;

    // Compares the stored channels, not the visible colour: two colours with alpha 0 but different
    // reds are unequal, though ToRGB24 turns both into black.
    friend bool operator==(const TARGB32Color& a, const TARGB32Color& b) {
        return a.alpha == b.alpha && a.red == b.red && a.green == b.green && a.blue == b.blue;
    }

    // With the zero defaults a new colour is transparent black.
    int32_t alpha = 0;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
};

}  // namespace tamborelle
