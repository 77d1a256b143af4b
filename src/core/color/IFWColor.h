// The common interface of the colour value classes: every colour converts itself into every
// other model, and any colour can be assigned from any other through a double dispatch.
#pragma once

#include <cstdint>

namespace tamborelle {

class TRGBColor;
class TARGBColor;
class TARGB32Color;
class TRGB24Color;
class TG8Color;
class THSVColor;
class THSLColor;

// Colours are plain values kept on the stack or as members; they are never deleted through
// this interface, so its destructor is protected and not virtual.
class IFWColor {
  public:
    virtual int32_t GetTypeId() const = 0;
    virtual void ToHSL(THSLColor& out) const = 0;
    virtual void ToHSV(THSVColor& out) const = 0;
    virtual void ToG8(TG8Color& out) const = 0;
    virtual void ToRGB24(TRGB24Color& out) const = 0;
    virtual void ToARGB(TARGBColor& out) const = 0;
    virtual void ToARGB32(TARGB32Color& out) const = 0;
    virtual void ToRGB(TRGBColor& out) const = 0;
    // Sets this colour from any colour by asking the source for this class's model.
    virtual void Assign(const IFWColor& source) = 0;

  protected:
    IFWColor() = default;
    IFWColor(const IFWColor&) = default;
    IFWColor& operator=(const IFWColor&) = default;
    ~IFWColor() = default;
};

}  // namespace tamborelle
