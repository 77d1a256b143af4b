// The palette's own participant on each of its wells: forwards any well change to the
// palette's participants. It holds the palette weakly, so a late notice does nothing.
#pragma once

#include <memory>

#include "core/color/ColorChangeNotificationParticipant.h"

namespace tamborelle {

class ColorPalette;

class CPNotifier final : public ColorChangeNotificationParticipant,
                         public std::enable_shared_from_this<ColorChangeNotificationParticipant> {
  public:
    explicit CPNotifier(std::weak_ptr<ColorPalette> palette) : palette_(std::move(palette)) {}

    void ColorChanged(ColorChangeNotificationParticipant* source, const std::shared_ptr<ColorWell>& well,
                      int32_t flags) override;

  private:
    std::weak_ptr<ColorPalette> palette_;
};

}  // namespace tamborelle
