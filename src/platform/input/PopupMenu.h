// The popup-menu service: a menu of commands and separators shown at a point
// of the window (DIPs), and the show operation that completes once, with the
// command the user chose or with none when the menu was dismissed. The window
// implements it over Qt Quick (platform/quick's QtPopupMenus); tests use
// tests/support's ScriptedPopupMenus. Interface thread only; no Qt in this header.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tamborelle::platform {

struct PopupMenuEntry {
    bool separator = false;
    std::int32_t id = 0;
    std::u16string label;
    bool checkable = false;
    bool checked = false;
    bool enabled = true;

    static PopupMenuEntry Command(std::int32_t id, std::u16string label) {
        PopupMenuEntry entry;
        entry.id = id;
        entry.label = std::move(label);
        return entry;
    }
    static PopupMenuEntry Separator() {
        PopupMenuEntry entry;
        entry.separator = true;
        return entry;
    }
    bool operator==(const PopupMenuEntry&) const = default;
};

using PopupMenuEntries = std::vector<PopupMenuEntry>;

// The chosen command's id goes to the handler, once; a dismissed menu calls
// nothing.
using PopupMenuHandler = std::function<void(std::int32_t id)>;

// A shown menu's result, future-like: pending until the user chooses or
// dismisses, then done for good.
class PopupMenuOperation {
  public:
    explicit PopupMenuOperation(PopupMenuHandler handler) : handler_(std::move(handler)) {}

    bool IsDone() const { return done_; }
    // The chosen id once done; none while pending or when dismissed.
    std::optional<std::int32_t> ChosenId() const { return chosen_; }

    // The service's end of it: the first call settles the operation (a chosen
    // id runs the handler), later ones do nothing. An id the menu does not
    // hold counts as a dismissal.
    void Complete(std::optional<std::int32_t> id);
    // The entries shown (for the id check and for tests).
    void SetEntries(PopupMenuEntries entries) { entries_ = std::move(entries); }
    const PopupMenuEntries& Entries() const { return entries_; }

  private:
    PopupMenuHandler handler_;
    PopupMenuEntries entries_;
    std::optional<std::int32_t> chosen_;
    bool done_ = false;
};

class PopupMenuService {
  public:
    virtual ~PopupMenuService() = default;
    // Shows the menu with its top-left corner at (x, y) in window DIPs; null
    // when no menu could be shown (an empty menu shows nothing).
    virtual std::shared_ptr<PopupMenuOperation> Show(const PopupMenuEntries& entries, float x, float y,
                                                     PopupMenuHandler handler) = 0;
};

}  // namespace tamborelle::platform
