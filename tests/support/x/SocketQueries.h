// Where a named item of the interface lies on the screen once it is shown,
// asked through the program's test socket (the waits for an answer are
// beside the socket client).
#pragma once

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "support/x/ProgramUnderX.h"
#include "support/x/TestSocketClient.h"

namespace tamborelle::test {

// The screen rectangle of the shown item of that object name ("query rect"),
// once it is shown (or nothing after ten seconds).
inline std::optional<Geometry> ShownItemRect(TestSocketClient& socket, const Geometry& window,
                                             const std::string& name) {
    for (int i = 0; i < 100; ++i) {
        std::istringstream answer(socket.Send("query rect " + name));
        Geometry r;
        if (answer >> r.x >> r.y >> r.width >> r.height && r.width > 0 && r.height > 0) {
            r.x += window.x;
            r.y += window.y;
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
}

}  // namespace tamborelle::test
