// The program's interface dispatcher: posts calls as events to an object on the
// Qt interface thread, high-priority calls ahead of normal ones. A posted call's
// exceptions are caught and reported, never thrown into Qt's event loop.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "platform/threading/Dispatcher.h"

namespace tamborelle::platform {

class QtDispatcher final : public Dispatcher {
  public:
    // Call on the interface thread, after the Qt application exists.
    QtDispatcher();
    ~QtDispatcher() override;

    void Post(DispatchPriority priority, std::function<void()> call) override;
    bool HasThreadAccess() const override;
    // Drops every call posted and not run yet (after the event loop ended,
    // none would run): a coroutine waiting in one is destroyed now, while
    // what its frame holds can still go.
    void DropPending();

  private:
    class Receiver;
    std::unique_ptr<Receiver> receiver_;
};

}  // namespace tamborelle::platform
