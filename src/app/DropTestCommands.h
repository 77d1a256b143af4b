// The test socket's drags: "drag <x> <y> <file>…" moves a drag of the files
// (text/uri-list) over the window at x, y and answers "accepted" or
// "refused"; "drop <x> <y> <file>…" drags and drops them there; "drag leave"
// ends a drag without a drop. Posted through Qt's window-system entry points,
// as a desktop's drag arrives. Interface thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class QWindow;

namespace tamborelle {

std::optional<std::string> AnswerDropTestLine(QWindow& window, std::string_view line);

}  // namespace tamborelle
