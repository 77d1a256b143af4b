// IGraphicException, the one error type of the IG curve library, and
// the way the library raises it: format, echo to standard output, throw.
#pragma once

#include <stdexcept>
#include <string>

namespace tamborelle {

class IGraphicException : public std::logic_error {
  public:
    explicit IGraphicException(const std::string& message) : std::logic_error(message) {}
};

// The two numbered messages of the library.
enum class IGMessage {
    Internal,   // "Internal Exception: %d\n"
    Parameter,  // "Parameter Exception: %d\n"
};

// The message formatted into a 100-character buffer, trailing newline included.
std::string FormatIGMessage(IGMessage message, int code);

// Writes FormatIGMessage to standard output and throws it as an IGraphicException.
[[noreturn]] void RaiseIGException(IGMessage message, int code);

// Writes "Internal Assertion: <text>\n" to standard output and throws the bare text.
[[noreturn]] void RaiseIGAssertion(const char* text);

}  // namespace tamborelle
