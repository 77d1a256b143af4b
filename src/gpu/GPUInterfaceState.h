// The interface colours and the interaction mode the hub carries for the canvas view
// and the journal viewer. They are no GPU state: they sit in the hub only because the
// canvas interface brush (a device object) is drawn in InterfaceColor
// (GPUResources::ApplyInterfaceColor), and the interaction mode is read beside them.
#pragma once

#include <array>
#include <cstdint>

#include "core/color/THSLColor.h"
#include "core/color/TRGBColor.h"

namespace tamborelle {

class GPUInterfaceState {
  public:
    const std::array<TRGBColor, 3>& InterfaceColors() const { return interfaceColors_; }
    void SetInterfaceColors(const std::array<TRGBColor, 3>& value) { interfaceColors_ = value; }
    const THSLColor& InterfaceHSLColor() const { return interfaceHSLColor_; }
    void SetInterfaceHSLColor(const THSLColor& value) { interfaceHSLColor_ = value; }
    const TRGBColor& InterfaceColor() const { return interfaceColor_; }
    void SetInterfaceColor(const TRGBColor& value) { interfaceColor_ = value; }
    // The InterfaceColor the canvas interface brush was last brought to.
    const TRGBColor& LastInterfaceColor() const { return lastInterfaceColor_; }
    void SetLastInterfaceColor(const TRGBColor& value) { lastInterfaceColor_ = value; }
    // 0 mouse, 1 touch.
    std::uint32_t UserInteractionMode() const { return userInteractionMode_; }
    void SetUserInteractionMode(std::uint32_t value) { userInteractionMode_ = value; }

  private:
    std::array<TRGBColor, 3> interfaceColors_{TRGBColor(1.0f, 1.0f, 1.0f), TRGBColor(0.0f, 0.478f, 1.0f),
                                              TRGBColor(0.7f, 0.7f, 0.7f)};
    THSLColor interfaceHSLColor_{0.57f, 0.76f, 0.69f};
    TRGBColor interfaceColor_{0.09f, 0.09f, 0.09f};
    TRGBColor lastInterfaceColor_{1.0f, 1.0f, 1.0f};
    std::uint32_t userInteractionMode_ = 0;
};

}  // namespace tamborelle
