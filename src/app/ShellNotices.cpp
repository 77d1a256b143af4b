// Engine notices to the window and stderr.
#include "app/ShellNotices.h"

#include <QString>
#include <cstdio>

#include "app/ShellState.h"
#include "platform/threading/Dispatcher.h"

namespace tamborelle {

void ShellNotices::ThreadSafeDisplayToast(const std::u16string& firstLine, const std::u16string& secondLine) {
    const QString title = QString::fromStdU16String(firstLine);
    const QString message = QString::fromStdU16String(secondLine);
    if (message.isEmpty()) {
        std::fprintf(stderr, "tamborelle: %s\n", qPrintable(title));
    } else {
        std::fprintf(stderr, "tamborelle: %s: %s\n", qPrintable(title), qPrintable(message));
    }
    const std::shared_ptr<platform::Dispatcher> dispatcher = platform::Dispatcher::Interface();
    if (!dispatcher) {
        return;
    }
    // Always posted, also from the interface thread: a notice never runs inside its poster's call.
    dispatcher->Post(platform::DispatchPriority::High, [self = shared_from_this(), title, message] {
        if (self->shell_ != nullptr) {
            self->shell_->ShowNotice(title, message);
        }
    });
}

}  // namespace tamborelle
