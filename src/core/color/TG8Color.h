// An 8-bit gray (0 to 255).
#pragma once

#include <cstdint>

#include "core/color/IFWColor.h"

namespace tamborelle {

// Carries a single gray level and converts it to the other colour models through IFWColor. The
// level is stored as given, without clamping to the byte range.
class TG8Color final : public IFWColor {
  public:
    static constexpr int32_t TypeId = 5;

    TG8Color() = default;
    // Explicit, so a plain integer does not silently turn into a gray.
    explicit TG8Color(int32_t g) : gray(g) {}

    int32_t GetTypeId() const override { return TypeId; }
    void ToHSL(THSLColor& out) const override;
    void ToHSV(THSVColor& out) const override;
    void ToG8(TG8Color& out) const override;
    void ToRGB24(TRGB24Color& out) const override;
    void ToARGB(TARGBColor& out) const override;
    void ToARGB32(TARGB32Color& out) const override;
    void ToRGB(TRGBColor& out) const override;
    void Assign(const IFWColor& source) override;

    friend bool operator==(const TG8Color& a, const TG8Color& b) { return a.gray == b.gray; }

    int32_t gray = 0;
};

}  // namespace tamborelle
