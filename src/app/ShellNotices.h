// The notices the engine posts from any thread (save failures, archive
// results, imports, presets): written to stderr at once and shown as the
// desktop's notifications through the program's ToastPoster, which falls back
// to the strip at the window's foot when the desktop has no notification server.
#pragma once

#include <memory>
#include <string>

#include "journal/Journal.h"

namespace tamborelle {

namespace platform {
class ToastPoster;
}

class ShellNotices final : public ToastPoster {
  public:
    // Interface thread.
    explicit ShellNotices(std::shared_ptr<platform::ToastPoster> poster) : poster_(std::move(poster)) {}

    // Any thread: the lines go to stderr at once and to the poster through the
    // interface dispatcher at High priority (dropped when there is none).
    void ThreadSafeDisplayToast(const std::u16string& firstLine, const std::u16string& secondLine) override;

    // Interface thread: notices still on their way no longer reach the window.
    void Detach();

  private:
    const std::shared_ptr<platform::ToastPoster> poster_;
};

}  // namespace tamborelle
