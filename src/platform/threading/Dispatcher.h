// The interface thread's dispatcher: posts calls to the interface thread and
// tells whether the caller is on it. The program's dispatcher posts Qt events;
// tests use TestDispatcher, a queue they pump.
#pragma once

#include <functional>
#include <memory>

namespace tamborelle::platform {

enum class DispatchPriority { Normal, High };

class Dispatcher {
  public:
    virtual ~Dispatcher() = default;

    // Queues call to run on the interface thread; high-priority calls run
    // before normal ones. Thread-safe.
    virtual void Post(DispatchPriority priority, std::function<void()> call) = 0;

    // Whether the calling thread is the interface thread.
    virtual bool HasThreadAccess() const = 0;

    // The process's interface dispatcher, if one is installed.
    static std::shared_ptr<Dispatcher> Interface();
    // Installs (or, with null, removes) the interface dispatcher; returns the
    // previous one.
    static std::shared_ptr<Dispatcher> SetInterface(std::shared_ptr<Dispatcher> dispatcher);
};

// Installs a dispatcher as the interface dispatcher for its lifetime and puts
// the previous one back afterwards.
class ScopedInterfaceDispatcher {
  public:
    explicit ScopedInterfaceDispatcher(std::shared_ptr<Dispatcher> dispatcher)
        : previous_(Dispatcher::SetInterface(std::move(dispatcher))) {}
    ~ScopedInterfaceDispatcher() { Dispatcher::SetInterface(std::move(previous_)); }
    ScopedInterfaceDispatcher(const ScopedInterfaceDispatcher&) = delete;
    ScopedInterfaceDispatcher& operator=(const ScopedInterfaceDispatcher&) = delete;

  private:
    std::shared_ptr<Dispatcher> previous_;
};

}  // namespace tamborelle::platform
