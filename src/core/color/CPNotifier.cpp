// The palette's forwarding participant.
#include "core/color/CPNotifier.h"

#include "core/color/ColorPalette.h"

namespace tamborelle {

// Turns a well's change into a palette notice, except when the change names this notifier as
// source, as the palette's own bulk restore does.
void CPNotifier::ColorChanged(ColorChangeNotificationParticipant* source, const std::shared_ptr<ColorWell>&,
                              int32_t) {
    if (source == this) {
        return;
    }
    if (const auto palette = palette_.lock()) {
        palette->NotifyPaletteChanged();
    }
}

}  // namespace tamborelle
