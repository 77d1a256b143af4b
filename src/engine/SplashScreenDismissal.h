// Dismissing the start-up screen once per process, from whichever thread draws
// the first frame. On the interface thread the dismissal runs at once; from
// another thread it is posted (once) to the interface dispatcher at high
// priority. A posted dismissal that found nothing to dismiss yet (no main page)
// clears its posted mark, so that a later first frame posts again.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "platform/threading/Dispatcher.h"

namespace tamborelle {

// Made with std::make_shared: a posted dismissal holds it until it has run.
class SplashScreenDismissal : public std::enable_shared_from_this<SplashScreenDismissal> {
  public:
    // dismiss runs on the interface thread and answers whether it dismissed
    // anything.
    explicit SplashScreenDismissal(std::function<bool()> dismiss) : dismiss_(std::move(dismiss)) {}

    void ThreadSafeDismiss(const std::shared_ptr<platform::Dispatcher>& dispatcher);
    bool Done() const { return done_.load(); }
    bool Posted() const { return posted_.load(); }

  private:
    void DismissHere();

    std::function<bool()> dismiss_;
    std::atomic<bool> done_{false};
    std::atomic<bool> posted_{false};
};

}  // namespace tamborelle
