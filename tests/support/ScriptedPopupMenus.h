// ScriptedPopupMenus: the tests' popup-menu service. It remembers every menu
// shown; the test then chooses a command or dismisses the newest one.
#pragma once

#include <stdexcept>
#include <vector>

#include "platform/input/PopupMenu.h"

namespace tamborelle::platform {

class ScriptedPopupMenus final : public PopupMenuService {
  public:
    struct Shown {
        PopupMenuEntries entries;
        float x = 0.0f;
        float y = 0.0f;
        std::shared_ptr<PopupMenuOperation> operation;
    };

    std::shared_ptr<PopupMenuOperation> Show(const PopupMenuEntries& entries, float x, float y,
                                             PopupMenuHandler handler) override;

    const std::vector<Shown>& Menus() const { return shown_; }
    // The newest menu; throws std::logic_error when none was shown.
    const Shown& Last() const;
    // Chooses the command of that id in the newest menu (false when it holds
    // none, or is already settled), or dismisses it.
    bool Choose(std::int32_t id);
    void Dismiss();

  private:
    std::vector<Shown> shown_;
};

inline std::shared_ptr<PopupMenuOperation> ScriptedPopupMenus::Show(const PopupMenuEntries& entries, float x,
                                                                    float y, PopupMenuHandler handler) {
    if (entries.empty()) {
        return nullptr;
    }
    auto operation = std::make_shared<PopupMenuOperation>(std::move(handler));
    operation->SetEntries(entries);
    shown_.push_back({entries, x, y, operation});
    return operation;
}

inline const ScriptedPopupMenus::Shown& ScriptedPopupMenus::Last() const {
    if (shown_.empty()) {
        throw std::logic_error("no popup menu was shown");
    }
    return shown_.back();
}

inline bool ScriptedPopupMenus::Choose(std::int32_t id) {
    if (shown_.empty() || shown_.back().operation->IsDone()) {
        return false;
    }
    const std::shared_ptr<PopupMenuOperation> operation = shown_.back().operation;
    operation->Complete(id);
    return operation->ChosenId() == id;
}

inline void ScriptedPopupMenus::Dismiss() {
    if (!shown_.empty()) {
        shown_.back().operation->Complete(std::nullopt);
    }
}

}  // namespace tamborelle::platform
