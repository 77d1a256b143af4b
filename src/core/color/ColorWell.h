// One colour well of a palette: its HSL colour, the colour before the current edit, and the edit
// mask through which the colour picker, dial and dropper keep out of each other's way.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/color/ColorChangeNotificationParticipant.h"
#include "core/color/THSLColor.h"

namespace tamborelle {

class ColorWell : public std::enable_shared_from_this<ColorWell> {
  public:
    // The six edit kinds: 1, 2 and 4 form one group, 8, 16 and 32 the other.
    static constexpr uint32_t kFirstGroupMask = 7;
    static constexpr uint32_t kSecondGroupMask = 56;
    static constexpr uint32_t kAllEditKinds = 63;

    static std::shared_ptr<ColorWell> Create();

    ColorWell(const ColorWell&) = delete;
    ColorWell& operator=(const ColorWell&) = delete;

    // Claims the kind's bits unless a conflicting or the same kind is held. The first claim on an
    // idle well saves the current colour as the previous one, even when the claim is refused.
    bool TryBeginEdit(uint32_t kind);
    // Gives held kinds back (the editors' lock holder calls it): one atomic AND NOT.
    void ReleaseEdit(uint32_t kinds);
    int32_t GetEditMask() const { return editMask_.load(); }

    const THSLColor& GetColor() const { return color_; }
    void SetColor(const THSLColor& color) { color_ = color; }
    const THSLColor& GetPreviousColor() const { return previousColor_; }
    const std::u16string& GetName() const { return name_; }
    void SetName(std::u16string name) { name_ = std::move(name); }

    // Appends the participant unless the same object is already listed.
    void AddColorParticipant(const std::shared_ptr<ColorChangeNotificationParticipant>& participant);
    // Removes the same object; nothing happens when it is not listed.
    void RemoveColorParticipant(const std::shared_ptr<ColorChangeNotificationParticipant>& participant);
    bool HasColorParticipant(const ColorChangeNotificationParticipant* participant) const;
    // Calls ColorChanged (source, this well, flags) on every participant in order.
    void NotifyColorChanged(ColorChangeNotificationParticipant* source, int32_t flags);

  private:
    ColorWell() = default;

    std::atomic<int32_t> editMask_{0};
    THSLColor color_{1.0f, 0.0f, 0.0f};
    THSLColor previousColor_{1.0f, 0.0f, 0.0f};
    std::u16string name_;
    std::vector<std::shared_ptr<ColorChangeNotificationParticipant>> participants_;
};

}  // namespace tamborelle
