// Program entry. The application shell does not exist yet, so the program
// reports which parts of the engine are built and checks its package folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main() {
    std::printf("Tamborelle 0.1.0\n");
    const char* package = std::getenv("TAMBORELLE_PACKAGE_DIR");
    const std::filesystem::path assets = package ? package : TAMBORELLE_BUILD_ASSETS;
    std::printf("package folder: %s (%s)\n", assets.c_str(),
                std::filesystem::is_directory(assets) ? "present" : "missing");
    std::printf("built so far: the engine's foundation libraries; there is no window or canvas yet.\n");
    return 0;
}
