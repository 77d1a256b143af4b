// Observer of one colour well: told whenever the well's colour changes.
#pragma once

#include <cstdint>
#include <memory>

namespace tamborelle {

class ColorWell;

class ColorChangeNotificationParticipant {
  public:
    virtual ~ColorChangeNotificationParticipant() = default;
    // source is the participant that made the change (so it can ignore its own echo), or null.
    virtual void ColorChanged(ColorChangeNotificationParticipant* source,
                              const std::shared_ptr<ColorWell>& well, int32_t flags) = 0;
};

}  // namespace tamborelle
