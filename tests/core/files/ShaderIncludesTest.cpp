// Splicing shader libraries: nested includes, the extension line, malformed
// and runaway includes.
#include "core/files/ShaderIncludes.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace tamborelle {
namespace {

// Runs ExpandShaderIncludes with an in-memory map in place of files on disk. The transparent
// std::less<> lets find take the string_view directly, and a name that is not in the map ends in a
// runtime_error.
std::string Expand(std::string_view source, const std::map<std::string, std::string, std::less<>>& files) {
    return ExpandShaderIncludes(source, [&](std::string_view name) {
        const auto it = files.find(name);
        if (it == files.end()) {
            throw std::runtime_error("no file " + std::string(name));
        }
        return it->second;
    });
}

TEST(ShaderIncludesTest, SplicesNestedFilesAndDropsTheExtensionLine) {
    // The directive inside A.glsl is indented and B.glsl has no final newline, so both forms go
    // through the splice.
    const std::map<std::string, std::string, std::less<>> files{
        {"A.glsl", "float a;\n  #include \"B.glsl\"\n"}, {"B.glsl", "float b;"}};
    const std::string out = Expand(
        "#version 450\n#extension GL_GOOGLE_include_directive : require\n#include \"A.glsl\"\nvoid main() "
        "{}\n",
        files);
    EXPECT_EQ(out.find("GL_GOOGLE_include_directive"), std::string::npos);
    EXPECT_EQ(out.find("#include"), std::string::npos);
    // If "float b;" were missing, find would give npos, the largest value, and the next comparison
    // would fail.
    EXPECT_LT(out.find("float a;"), out.find("float b;"));
    EXPECT_LT(out.find("float b;"), out.find("void main"));
    // Searching backwards from position 0 can match only at the very start of the text.
    EXPECT_EQ(out.rfind("#version 450", 0), 0u);
    // Other directives pass untouched.
    EXPECT_EQ(Expand("#extension GL_ARB_foo : enable\n#define X 1", {}),
              "#extension GL_ARB_foo : enable\n#define X 1\n");
}

TEST(ShaderIncludesTest, MalformedAndRunawayIncludesThrow) {
    EXPECT_THROW(Expand("#include <A.glsl>\n", {}), std::runtime_error);
    EXPECT_THROW(Expand("#include \"A.glsl\n", {}), std::runtime_error);
    // The map does hold Self.glsl, so the lookup succeeds at every level and the exception has to
    // come from the expansion itself.
    EXPECT_THROW(Expand("#include \"Self.glsl\"\n", {{"Self.glsl", "#include \"Self.glsl\""}}),
                 std::runtime_error);
}

}  // namespace
}  // namespace tamborelle
