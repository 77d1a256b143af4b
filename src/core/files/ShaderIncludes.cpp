// Splicing shader libraries into GLSL sources, line by line.
#include "core/files/ShaderIncludes.h"

#include <stdexcept>

namespace tamborelle {

namespace {

// The top-level source has depth 0, so a file at depth 16 is still expanded and one at depth 17
// raises.
constexpr int kMaxIncludeDepth = 16;

std::string_view TrimLeft(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// The directive word of a preprocessor line ("include", "extension", ...) and what follows it.
bool SplitDirective(std::string_view line, std::string_view& word, std::string_view& rest) {
    line = TrimLeft(line);
    if (line.empty() || line.front() != '#') {
        return false;
    }
    line = TrimLeft(line.substr(1));
    // A quote or angle bracket also ends the word, so #include"Name.glsl" without a space still
    // splits into include and "Name.glsl".
    const std::size_t end = line.find_first_of(" \t\"<");
    word = line.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : TrimLeft(line.substr(end));
    return true;
}

// Appends the expanded source to out, calling itself for each include. Lines are judged one at a
// time without evaluating conditionals, so an include inside a disabled #if block is read too.
void Expand(std::string_view source, const ShaderIncludeReader& readInclude, int depth, std::string& out) {
    if (depth > kMaxIncludeDepth) {
        throw std::runtime_error("shader includes nest too deeply");
    }
    while (!source.empty()) {
        const std::size_t end = source.find('\n');
        const std::string_view line = source.substr(0, end);
        source = end == std::string_view::npos ? std::string_view{} : source.substr(end + 1);

        std::string_view word;
        std::string_view rest;
        if (SplitDirective(line, word, rest)) {
            if (word == "extension" && rest.starts_with("GL_GOOGLE_include_directive")) {
                // A blank line takes the directive's place, so the lines after it keep their
                // numbers in driver messages.
                out += '\n';
                continue;
            }
            if (word == "include") {
                // The search starts at 1 to skip the opening quote. A missing closing quote or the
                // angle-bracket form leaves npos and raises below.
                const std::size_t close =
                    rest.size() > 1 && rest.front() == '"' ? rest.find('"', 1) : std::string_view::npos;
                if (close == std::string_view::npos) {
                    throw std::runtime_error("malformed shader #include: " + std::string(line));
                }
                // For "Blend.glsl" close is 11, so the 10 characters from index 1 are the name.
                // The string returned by the reader is a temporary that lives until this call
                // ends, which keeps the views into it valid.
                Expand(readInclude(rest.substr(1, close - 1)), readInclude, depth + 1, out);
                out += '\n';
                continue;
            }
        }
        out += line;
        // The last line gets a newline even if the source had none, so text following an include
        // cannot join its final line.
        out += '\n';
    }
}

}  // namespace

std::string ExpandShaderIncludes(std::string_view source, const ShaderIncludeReader& readInclude) {
    std::string out;
    out.reserve(source.size());
    Expand(source, readInclude, 0, out);
    return out;
}

}  // namespace tamborelle
