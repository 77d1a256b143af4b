// Program entry. The application shell does not exist yet, so the program
// reports which parts of the engine are built and checks its package folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "brushes/PaintSpecPresets.h"
#include "brushes/TextureFiles.h"
#include "platform/storage/StorageFolders.h"

int main() {
    std::printf("Tamborelle 0.1.0\n");
    const char* package = std::getenv("TAMBORELLE_PACKAGE_DIR");
    const std::filesystem::path assets = package ? package : TAMBORELLE_BUILD_ASSETS;
    std::printf("package folder: %s (%s)\n", assets.c_str(),
                std::filesystem::is_directory(assets) ? "present" : "missing");
    // The start-up loads of the built-in and the user's tips and papers, and the factory presets.
    using namespace tamborelle;
    TextureFiles::LoadAtStartup(TextureKind::Paper, assets, platform::LocalFolder());
    TextureFiles::LoadAtStartup(TextureKind::Tip, assets, platform::LocalFolder());
    const auto defaults =
        BrushPresetArchive::ReadFile(assets / "cannedpresets" / "defaultpresets.azb", false, false);
    std::printf("papers: %zu, image tips: %zu, factory presets: %u\n", PaperRegistry().Size(),
                TipRegistry().Size(), defaults.Presets ? defaults.Presets->PresetTotal() : 0u);
    std::printf("built so far: the engine's foundation libraries; there is no window or canvas yet.\n");
    return 0;
}
