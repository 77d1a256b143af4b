// Asynchronous actions (Task<void>) and operations (Task<T>) as C++20
// coroutines. A task starts at once and runs on the caller's thread until its
// first wait; its frame frees itself when the body ends, so a Task object may be
// dropped at any time. Cancel() makes the body's next resumption raise
// OperationCanceledError.
//
// Awaiting a task from a coroutine on the interface thread resumes the awaiter
// on the interface thread (posted at normal priority); from any other thread
// it resumes on the thread that completed the task. A frame destroyed before
// its body ended (its posted resumption dropped unrun, see QueuedResumption.h)
// completes its task as cancelled.
#pragma once

#include <atomic>
#include <condition_variable>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/threading/Dispatcher.h"
#include "platform/threading/OperationCanceledError.h"
#include "platform/threading/QueuedResumption.h"

namespace tamborelle::platform {

enum class TaskStatus { Started, Completed, Canceled, Error };

template <typename T = void>
class Task;

using AsyncAction = Task<void>;
template <typename T>
using AsyncOperation = Task<T>;

namespace detail {

// What a task and its awaiter share; outlives the coroutine frame.
class TaskStateBase {
  public:
    void RequestCancel() { cancelRequested_.store(true, std::memory_order_release); }
    bool CancelRequested() const { return cancelRequested_.load(std::memory_order_acquire); }
    const std::atomic<bool>* CancelFlag() const { return &cancelRequested_; }

    TaskStatus Status() const {
        std::lock_guard lock(mutex_);
        return status_;
    }
    bool IsDone() const { return Status() != TaskStatus::Started; }

    // Records the outcome, wakes waiters and runs the continuations on this
    // thread, in the order they were added. Called once, after the coroutine
    // frame is gone.
    void Complete() {
        std::vector<std::function<void()>> continuations;
        {
            std::lock_guard lock(mutex_);
            if (!error_) {
                status_ = TaskStatus::Completed;
            } else {
                status_ = IsCancellation(error_) ? TaskStatus::Canceled : TaskStatus::Error;
            }
            continuations.swap(continuations_);
        }
        done_.notify_all();
        for (std::function<void()>& continuation : continuations) {
            continuation();
        }
    }

    void SetError(std::exception_ptr error) { error_ = std::move(error); }

    // Adds a continuation to those run on completion; false (and nothing
    // added) when the task is already done.
    bool AddContinuation(std::function<void()> continuation) {
        std::lock_guard lock(mutex_);
        if (status_ != TaskStatus::Started) {
            return false;
        }
        continuations_.push_back(std::move(continuation));
        return true;
    }

    void Wait() const {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return status_ != TaskStatus::Started; });
    }

    // After completion: rethrows the task's failure.
    void RethrowIfFailed() const {
        if (error_) {
            std::rethrow_exception(error_);
        }
    }

  private:
    static bool IsCancellation(const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const OperationCanceledError&) {
            return true;
        } catch (...) {
            return false;
        }
    }

    std::atomic<bool> cancelRequested_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable done_;
    TaskStatus status_ = TaskStatus::Started;
    // Written by the coroutine before Complete(), read after it: ordered by mutex_.
    std::exception_ptr error_;
    std::vector<std::function<void()>> continuations_;
};

template <typename T>
class TaskState : public TaskStateBase {
  public:
    template <typename U>
    void SetValue(U&& value) {
        value_.emplace(std::forward<U>(value));
    }
    T TakeValue() {
        RethrowIfFailed();
        return std::move(*value_);
    }

  private:
    std::optional<T> value_;
};

template <>
class TaskState<void> : public TaskStateBase {
  public:
    void TakeValue() { RethrowIfFailed(); }
};

// Wraps every awaiter inside a task so that a resumption after Cancel() raises
// OperationCanceledError.
template <typename Awaiter>
class CancelCheckedAwaiter {
  public:
    CancelCheckedAwaiter(Awaiter awaiter, const std::atomic<bool>* cancelled)
        : awaiter_(std::move(awaiter)), cancelled_(cancelled) {}

    bool await_ready() { return awaiter_.await_ready(); }
    template <typename Promise>
    auto await_suspend(std::coroutine_handle<Promise> handle) {
        return awaiter_.await_suspend(handle);
    }
    decltype(auto) await_resume() {
        if (cancelled_->load(std::memory_order_acquire)) {
            throw OperationCanceledError();
        }
        return awaiter_.await_resume();
    }

  private:
    Awaiter awaiter_;
    const std::atomic<bool>* cancelled_;
};

template <typename A>
concept HasMemberCoAwait = requires(A&& a) {
    std::forward<A>(a).operator co_await();
};

template <typename A>
decltype(auto) GetAwaiter(A&& awaitable) {
    if constexpr (HasMemberCoAwait<A>) {
        return std::forward<A>(awaitable).operator co_await();
    } else {
        return std::decay_t<A>(std::forward<A>(awaitable));
    }
}

template <typename T>
class TaskPromiseBase {
  public:
    TaskPromiseBase() : state_(std::make_shared<TaskState<T>>()) {}
    // A frame destroyed while its body was suspended: the task ends cancelled,
    // and whoever waits for it is told so.
    ~TaskPromiseBase() {
        if (!ended_) {
            state_->SetError(std::make_exception_ptr(OperationCanceledError()));
            state_->Complete();
        }
    }
    TaskPromiseBase(const TaskPromiseBase&) = delete;
    TaskPromiseBase& operator=(const TaskPromiseBase&) = delete;

    std::suspend_never initial_suspend() noexcept { return {}; }

    // Frees the frame (so locals are gone), then completes the task.
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename Promise>
        void await_suspend(std::coroutine_handle<Promise> handle) noexcept {
            std::shared_ptr<TaskState<T>> state = handle.promise().state_;
            handle.promise().ended_ = true;
            handle.destroy();
            state->Complete();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void unhandled_exception() noexcept { state_->SetError(std::current_exception()); }

    template <typename A>
    auto await_transform(A&& awaitable) {
        using Awaiter = std::decay_t<decltype(GetAwaiter(std::forward<A>(awaitable)))>;
        return CancelCheckedAwaiter<Awaiter>(GetAwaiter(std::forward<A>(awaitable)), state_->CancelFlag());
    }

  protected:
    std::shared_ptr<TaskState<T>> state_;

  private:
    bool ended_ = false;
};

template <typename T>
class TaskPromise : public TaskPromiseBase<T> {
  public:
    Task<T> get_return_object();
    template <typename U>
    void return_value(U&& value) {
        this->state_->SetValue(std::forward<U>(value));
    }
};

template <>
class TaskPromise<void> : public TaskPromiseBase<void> {
  public:
    Task<void> get_return_object();
    void return_void() {}
};

}  // namespace detail

template <typename T>
class Task {
  public:
    using promise_type = detail::TaskPromise<T>;
    using State = detail::TaskState<T>;

    Task() = default;
    explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool Valid() const { return state_ != nullptr; }
    TaskStatus Status() const { return state_->Status(); }
    bool IsDone() const { return state_->IsDone(); }
    // The body's next resumption raises OperationCanceledError; no effect once
    // the task is done.
    void Cancel() { state_->RequestCancel(); }

    // Calls continuation once the task is done (at once, on this thread, when
    // it already is). Every continuation added runs, those of co_await among
    // them, in the order they were added.
    void OnCompleted(std::function<void()> continuation) {
        if (!state_->AddContinuation(continuation)) {
            continuation();
        }
    }

    // Blocks until the task is done; returns its result or raises its error.
    // Never call it on the interface thread for a task that needs that thread
    // (tests pump their TestDispatcher with RunUntil instead).
    T Get() {
        state_->Wait();
        return state_->TakeValue();
    }

    class Awaiter {
      public:
        explicit Awaiter(std::shared_ptr<State> state) : state_(std::move(state)) {}
        bool await_ready() const { return state_->IsDone(); }
        bool await_suspend(std::coroutine_handle<> handle) {
            const QueuedResumption resume(handle);
            std::shared_ptr<Dispatcher> dispatcher = Dispatcher::Interface();
            bool waits = false;
            if (!dispatcher || !dispatcher->HasThreadAccess()) {
                waits = state_->AddContinuation([resume] { resume(); });
            } else {
                // Weakly: a dispatcher whose queue holds the awaited task's own
                // resumption must still be able to go. Once it has gone, the
                // awaiter is destroyed with the resumption it can no longer post.
                waits = state_->AddContinuation([resume, weak = std::weak_ptr<Dispatcher>(dispatcher)] {
                    if (const std::shared_ptr<Dispatcher> interface = weak.lock()) {
                        interface->Post(DispatchPriority::Normal, resume);
                    }
                });
            }
            if (!waits) {
                // Done already: the awaiter goes straight on.
                resume.Release();
            }
            return waits;
        }
        T await_resume() { return state_->TakeValue(); }

      private:
        std::shared_ptr<State> state_;
    };
    Awaiter operator co_await() const { return Awaiter(state_); }

  private:
    std::shared_ptr<State> state_;
};

namespace detail {

template <typename T>
Task<T> TaskPromise<T>::get_return_object() {
    return Task<T>(this->state_);
}

inline Task<void> TaskPromise<void>::get_return_object() {
    return Task<void>(this->state_);
}

}  // namespace detail

// Blocks until task is done and returns its result (or raises its error).
template <typename T>
T SyncWait(Task<T> task) {
    return task.Get();
}

}  // namespace tamborelle::platform
