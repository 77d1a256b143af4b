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

// Clicks the shown field of that object name (a number box) at the screen
// point, waits until it has the keyboard focus (a busy program may take the
// click later than the keys typed after it), puts text in place of what it
// holds and confirms it with Return; false when it never took the focus.
inline bool TypeIntoField(TestSocketClient& socket, int x, int y, const std::string& name,
                          const std::string& text) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
    if (AskUntil(socket, "query focused " + name, "true", std::chrono::seconds(30)) != "true") {
        return false;
    }
    Shell("xdotool key --clearmodifiers ctrl+a BackSpace type " + text + " 2>/dev/null");
    Shell("xdotool key --clearmodifiers Return 2>/dev/null");
    return true;
}

}  // namespace tamborelle::test
