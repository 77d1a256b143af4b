// The dialog-request queue: a mutex and a deque.
#include "core/system/DialogRequestQueue.h"
#include "platform/threading/LeveledMutex.h"

#include <deque>
#include <mutex>

namespace tamborelle {

namespace {

struct Queue {
    platform::LeafMutex mutex;
    std::deque<DialogRequest> requests;
};

// The local static is built on first use, and the language makes that construction safe when
// several threads arrive together.
Queue& TheQueue() {
    static Queue queue;
    return queue;
}

}  // namespace

void PostDialogRequest(std::string title, std::string message, std::string body) {
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    queue.requests.push_back(DialogRequest{std::move(title), std::move(message), std::move(body)});
}

std::optional<DialogRequest> TryPopDialogRequest() {
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    // The test and the removal share one lock, so two callers cannot both take the last request.
    if (queue.requests.empty()) {
        return std::nullopt;
    }
    // The strings are moved out first because pop_front destroys the element.
    DialogRequest request = std::move(queue.requests.front());
    queue.requests.pop_front();
    return request;
}

}  // namespace tamborelle
