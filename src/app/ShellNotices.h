// The notices the engine posts from any thread (save failures, archive
// results) shown in the window's notice and written to stderr. Until
// the desktop's notification service is used, this is where every such
// report lands.
#pragma once

#include <memory>
#include <string>

#include "journal/Journal.h"

namespace tamborelle {

class ShellState;

class ShellNotices final : public ToastPoster, public std::enable_shared_from_this<ShellNotices> {
  public:
    // Interface thread; the shell outlives every notice posted until Detach.
    explicit ShellNotices(ShellState& shell) : shell_(&shell) {}

    // Any thread: the lines go to stderr at once and to the window through the
    // interface dispatcher (dropped when there is none).
    void ThreadSafeDisplayToast(const std::u16string& firstLine, const std::u16string& secondLine) override;

    // Interface thread: notices still on their way are dropped from now on.
    void Detach() { shell_ = nullptr; }

  private:
    // Only read and written on the interface thread.
    ShellState* shell_;
};

}  // namespace tamborelle
