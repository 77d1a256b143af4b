// Compiles and links every vertex and fragment shader of a package folder's
// "shaders/" with the reference GLSL front end, each read and expanded by the
// program's own loader (ReadShaderSource), so that a shader the headless driver
// happens to accept but the language does not allow, or one no test draws with,
// still fails the build's checks. One process checks them all: the front end's
// built-in tables are made once instead of once a file.
//
//   tamborelle_check_shaders <package folder>
//
// Prints each failing file with the loader's or the front end's message; exits
// 1 when any fails (or the folder holds no shader), else 0.
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/ShaderFileLoader.h"
#include "gpu/GPUShaderSource.h"

namespace {

// Empty when the shader compiles and links; else what went wrong.
std::string Check(const tamborelle::ShaderFileLoader& loader, const std::filesystem::path& file,
                  EShLanguage stage) {
    std::string source;
    try {
        source =
            tamborelle::ReadShaderSource(loader, file.filename().string(),
                                         stage == EShLangVertex ? tamborelle::platform::GLShaderStage::Vertex
                                                                : tamborelle::platform::GLShaderStage::Pixel);
    } catch (...) {
        return tamborelle::ShaderLoadErrorText(std::current_exception());
    }
    const auto messages = static_cast<EShMessages>(EShMsgDefault);
    glslang::TShader shader(stage);
    const char* text = source.c_str();
    shader.setStrings(&text, 1);
    if (!shader.parse(GetDefaultResources(), 450, false, messages)) {
        return shader.getInfoLog();
    }
    // Linking the one stage makes a call to a function with no body an error too.
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(messages)) {
        return program.getInfoLog();
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <package folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path package(argv[1]);
    const tamborelle::ShaderFileLoader loader{package};
    const std::filesystem::path folder = package / "shaders";
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto extension = entry.path().extension();
        if (entry.is_regular_file() && (extension == ".vert" || extension == ".frag")) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "%s: no shaders to check%s%s\n", folder.c_str(), error ? ": " : "",
                     error ? error.message().c_str() : "");
        return 1;
    }
    glslang::InitializeProcess();
    int failed = 0;
    for (const auto& file : files) {
        const EShLanguage stage = file.extension() == ".vert" ? EShLangVertex : EShLangFragment;
        const std::string problem = Check(loader, file, stage);
        if (!problem.empty()) {
            ++failed;
            std::printf("%s:\n%s\n", file.filename().c_str(), problem.c_str());
        }
    }
    glslang::FinalizeProcess();
    std::printf("shader check: %zu files, %s\n", files.size(), failed == 0 ? "ok" : "FAILED");
    return failed == 0 ? 0 : 1;
}
