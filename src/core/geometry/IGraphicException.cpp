// Raising the IG library's errors.
#include "core/geometry/IGraphicException.h"

#include <cstdio>

namespace tamborelle {

// Builds the text of a numbered error and raises errors by printing first and throwing second, so
// the text reaches standard output even when a caller catches the exception.
std::string FormatIGMessage(IGMessage message, int code) {
    char buffer[100];
    const int n = message == IGMessage::Internal
                      ? std::snprintf(buffer, sizeof buffer, "Internal Exception: %d\n", code)
                      : std::snprintf(buffer, sizeof buffer, "Parameter Exception: %d\n", code);
    // snprintf reports an encoding error with a negative count; the result is then an empty
    // string.
    if (n < 0)
        buffer[0] = '\0';
    return buffer;
}

void RaiseIGException(IGMessage message, int code) {
    const std::string text = FormatIGMessage(message, code);
    std::printf("%s", text.c_str());
    throw IGraphicException(text);
}

void RaiseIGAssertion(const char* text) {
    std::printf("Internal Assertion: %s\n", text);
    throw IGraphicException(text);
}

}  // namespace tamborelle
