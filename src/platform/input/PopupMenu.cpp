// The show operation's settling.
#include "platform/input/PopupMenu.h"

#include <algorithm>

namespace tamborelle::platform {

void PopupMenuOperation::Complete(std::optional<std::int32_t> id) {
    if (done_) {
        return;
    }
    done_ = true;
    const bool held = id && std::any_of(entries_.begin(), entries_.end(), [&](const PopupMenuEntry& e) {
                          return !e.separator && e.enabled && e.id == *id;
                      });
    if (!held) {
        return;
    }
    chosen_ = id;
    // The handler may show another menu or drop this operation's last owner.
    const PopupMenuHandler handler = std::move(handler_);
    if (handler) {
        handler(*id);
    }
}

}  // namespace tamborelle::platform
