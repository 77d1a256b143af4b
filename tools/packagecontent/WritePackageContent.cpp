// Writes the package's built-in content into an asset folder:
//   cannedpapers/paperNN      the forty built-in papers, one texture record each
//   cannedimagetips/          the built-in tips (the built-in presets name none)
//   cannedpresets/defaultpresets.azb   the factory presets
// and, with --archive <file>, a paper archive of the forty papers.
// Everything goes through the program's own writers.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <span>
#include <string>

#include "PaperGenerators.h"
#include "brushes/PaperTexture.h"
#include "brushes/TextureBuilder.h"
#include "brushes/TextureFiles.h"
#include "gpu/GPUCPUTexture2D.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "tools/BuiltInBrushPresets.h"

namespace {

namespace fs = std::filesystem;
using namespace tamborelle;

// Replace reports failure as a nonzero code, not an exception as far as this check goes; the
// message is printed here, so callers only pick the exit status.
bool Store(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    const std::uint32_t error = platform::AtomicFileReplacement::Replace(
        path, std::span(reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()));
    if (error != 0) {
        std::fprintf(stderr, "cannot write %s: error %u\n", path.c_str(), error);
    }
    return error == 0;
}

// Pads to two digits and adds no extension: 7 gives "paper07", 40 gives "paper40". The buffer
// holds any int.
std::string PaperFileName(int number) {
    char name[24];
    std::snprintf(name, sizeof name, "paper%02d", number);
    return name;
}

}  // namespace

// Exits 2 on bad usage, 1 on a failed write or an exception, 0 on success. Files stored before a
// failure stay on disk.
int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--archive")) {
        std::fprintf(stderr, "usage: %s <asset folder> [--archive <paper archive>]\n", argv[0]);
        return 2;
    }
    try {
        const fs::path root = argv[1];
        const fs::path papers = root / TextureFiles::kBuiltInPaperFolder;
        // Also creates the root folder, and accepts folders that already exist, so the tool can be
        // rerun.
        fs::create_directories(papers);
        fs::create_directories(root / TextureFiles::kBuiltInTipFolder);
        fs::create_directories(root / "cannedpresets");
        DataWriter archive;
        // The header fields come first, in this order, and the count promises exactly kPaperCount
        // records, so the loop must append one per paper.
        archive.WriteUInt32(TextureFiles::kArchiveMagic);
        archive.WriteUInt32(TextureFiles::kArchiveVersion);
        archive.WriteUInt32(TextureFiles::kArchiveLevel);
        archive.WriteUInt32(content::kPaperCount);
        // Numbering starts at 1, and the same number selects the image, the id and the file name.
        for (int number = 1; number <= content::kPaperCount; ++number) {
            content::GeneratedPaper generated = content::GeneratePaper(number);
            Uuid id;
            PaperTexture::GetBuiltInPaperId(number, id);
            auto paper = TextureBuilder::MakePaper(std::move(generated.Pixels), content::kPaperSide,
                                                   content::kPaperSide, std::move(generated.Name), id);
            if (!Store(papers / PaperFileName(number), TextureRecord::WriteToBytes(*paper))) {
                return 1;
            }
            // Appended even without --archive; the buffer is then simply dropped.
            TextureRecord::Write(*paper, archive);
        }
        const auto presets =
            BrushPresetArchive::WriteToBytes(*BuildBuiltInPresetSet(), BrushArchivePurpose::Save);
        if (!Store(root / "cannedpresets" / "defaultpresets.azb", presets)) {
            return 1;
        }
        // Written last, so a failed paper or preset leaves no new archive. The path is used as
        // given, not placed under the asset folder.
        if (argc == 4 && !Store(argv[3], archive.DetachBuffer())) {
            return 1;
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "cannot build the package content: %s\n", failure.what());
        return 1;
    }
    return 0;
}
