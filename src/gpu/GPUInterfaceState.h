// The interface colours and the interaction mode the hub carries for the canvas view
// and the journal viewer. They are no GPU state: they sit in the hub only because the
// canvas interface brush (a device object) is drawn in InterfaceColor
// (GPUResources::ApplyInterfaceColor), and the interaction mode is read beside them.
//
// The controls colour and the touch-button size are written by the settings on
// the interface thread and read by the overlays as the render loop draws them
// and as the interface thread lays them out: both are read as copies under a
// plain mutex held for the copy only (nothing is taken under it, so a reader
// may hold leaf locks of its own, as with PublishedPointer).
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "core/color/THSLColor.h"
#include "core/color/TRGBColor.h"

namespace tamborelle {

class GPUInterfaceState {
  public:
    const std::array<TRGBColor, 3>& InterfaceColors() const { return interfaceColors_; }
    void SetInterfaceColors(const std::array<TRGBColor, 3>& value) { interfaceColors_ = value; }
    const THSLColor& InterfaceHSLColor() const { return interfaceHSLColor_; }
    void SetInterfaceHSLColor(const THSLColor& value) { interfaceHSLColor_ = value; }
    TRGBColor InterfaceColor() const {
        std::lock_guard lock(publishedMutex_);
        return interfaceColor_;
    }
    void SetInterfaceColor(const TRGBColor& value) {
        std::lock_guard lock(publishedMutex_);
        interfaceColor_ = value;
    }
    // The scale of the touch buttons (the settings' 1.0 to 2.0).
    double TouchButtonSize() const {
        std::lock_guard lock(publishedMutex_);
        return touchButtonSize_;
    }
    void SetTouchButtonSize(double value) {
        std::lock_guard lock(publishedMutex_);
        touchButtonSize_ = value;
    }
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
    mutable std::mutex publishedMutex_;
    TRGBColor interfaceColor_{0.09f, 0.09f, 0.09f};
    double touchButtonSize_ = 1.25;
    TRGBColor lastInterfaceColor_{1.0f, 1.0f, 1.0f};
    std::uint32_t userInteractionMode_ = 0;
};

}  // namespace tamborelle
