// Observer of a colour palette: told when the current well changes or any well's colour does.
#pragma once

#include <memory>

namespace tamborelle {

class ColorPalette;

class ColorPaletteChangeNotificationParticipant {
  public:
    virtual ~ColorPaletteChangeNotificationParticipant() = default;
    virtual void PaletteChanged(ColorPaletteChangeNotificationParticipant* source,
                                const std::shared_ptr<ColorPalette>& palette) = 0;
};

}  // namespace tamborelle
