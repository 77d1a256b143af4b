// Shared GLSL libraries (blend arithmetic and the like) are written with
// `#include "Name.glsl"` under GL_GOOGLE_include_directive, which the offline
// compiler understands but GL drivers do not: this splices them in before a
// source is handed to the driver.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tamborelle {

// The text of an included file, by the name in its #include line.
using ShaderIncludeReader = std::function<std::string(std::string_view name)>;

// Replaces every `#include "name"` line with the named file (itself expanded)
// and drops the include-directive extension line. Include guards in the files
// keep repeated inclusions harmless; nesting deeper than 16 raises
// std::runtime_error (a file that includes itself without a guard).
std::string ExpandShaderIncludes(std::string_view source, const ShaderIncludeReader& readInclude);

}  // namespace tamborelle
