// The process-wide queue of dialog requests (title, message, body) that engine code
// posts from any thread and the interface shows in its own time.
#pragma once

#include <optional>
#include <string>

namespace tamborelle {

struct DialogRequest {
    std::string title;
    std::string message;
    std::string body;
};

// Never throws for a full queue; callable from any thread.
void PostDialogRequest(std::string title, std::string message, std::string body);
// The oldest request, removed; nothing when the queue is empty.
std::optional<DialogRequest> TryPopDialogRequest();

}  // namespace tamborelle
