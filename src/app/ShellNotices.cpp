// Engine notices to stderr and the desktop's notifications.
#include "app/ShellNotices.h"

#include <QString>
#include <cstdio>

#include "platform/app/ToastPoster.h"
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
    // Always posted, also from the interface thread: a notice never runs inside its poster's call.
    poster_->ThreadSafeDisplayToast(firstLine, secondLine, platform::Dispatcher::Interface());
}

void ShellNotices::Detach() {
    poster_->DetachInWindowSink();
}

}  // namespace tamborelle
