// Colour well: edit-mask protocol and change notification.
#include "core/color/ColorWell.h"

#include <algorithm>

namespace tamborelle {

std::shared_ptr<ColorWell> ColorWell::Create() {
    return std::shared_ptr<ColorWell>(new ColorWell());
}

namespace {
// The held bits that refuse a request of this kind; 0 for a kind that is no valid request.
uint32_t ConflictsOf(uint32_t kind) {
    switch (kind) {
        case 1:
        case 2:
        case 4:
            return ColorWell::kSecondGroupMask;
        case 8:
        case 16:
        case 32:
        case 48:
            return ColorWell::kFirstGroupMask;
        case ColorWell::kAllEditKinds:
            return ColorWell::kAllEditKinds;
        default:
            return 0;
    }
}
}  // namespace

bool ColorWell::TryBeginEdit(uint32_t kind) {
    int32_t mask = editMask_.load();
    if (mask == 0) {
        previousColor_ = color_;
    }
    const uint32_t conflicts = ConflictsOf(kind);
    if (conflicts == 0) {
        return false;
    }
    // Test and set in one step, so that two editors racing for the well cannot both win.
    for (;;) {
        const auto held = static_cast<uint32_t>(mask);
        if (held == kAllEditKinds || (held & conflicts) != 0 || (held & kind) != 0) {
            return false;
        }
        if (editMask_.compare_exchange_weak(mask, static_cast<int32_t>(held | kind))) {
            return true;
        }
    }
}

void ColorWell::ReleaseEdit(uint32_t kinds) {
    if (kinds != 0) {
        editMask_.fetch_and(~static_cast<int32_t>(kinds & kAllEditKinds));
    }
}

void ColorWell::AddColorParticipant(const std::shared_ptr<ColorChangeNotificationParticipant>& participant) {
    if (participant && !HasColorParticipant(participant.get())) {
        participants_.push_back(participant);
    }
}

void ColorWell::RemoveColorParticipant(
    const std::shared_ptr<ColorChangeNotificationParticipant>& participant) {
    std::erase(participants_, participant);
}

bool ColorWell::HasColorParticipant(const ColorChangeNotificationParticipant* participant) const {
    return std::any_of(participants_.begin(), participants_.end(),
                       [participant](const auto& p) { return p.get() == participant; });
}

void ColorWell::NotifyColorChanged(ColorChangeNotificationParticipant* source, int32_t flags) {
    // A copy, so that a participant may detach itself while being told.
    const auto participants = participants_;
    const auto self = shared_from_this();
    for (const auto& participant : participants) {
        participant->ColorChanged(source, self, flags);
    }
}

}  // namespace tamborelle
