// The start-up load of the package content: the forty built-in papers with
// their levels, equalized copies and lookup rows, the built-in tips, and a
// user store of 500 brush presets. Against it, in the same run, reading the
// same files whole with plain read calls (what `cat` does), so the ratio shows
// the cost of parsing and building on top of the input. The goal is within 3x.
// bench/compare/startup-load.sh runs it on 8 and on 2 cores. The store goes to
// $TAMBORELLE_BENCH_DIR/startup-bench when that is set.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "brushes/PaintSpecPresets.h"
#include "brushes/TextureBuilder.h"
#include "brushes/TextureFiles.h"
#include "brushes/TextureImport.h"
#include "platform/imaging/ImageDecoder.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/StorageFolders.h"
#include "tools/BuiltInBrushPresets.h"

namespace {

namespace fs = std::filesystem;
using namespace tamborelle;

fs::path PackageFolder() {
    if (const char* dir = std::getenv("TAMBORELLE_PACKAGE_DIR")) {
        return dir;
    }
    return TAMBORELLE_BENCH_ASSETS;
}

// A local folder with an empty tip and paper folder and a 500-preset store.
const fs::path& LocalFolder() {
    static const fs::path folder = [] {
        const char* benchDir = std::getenv("TAMBORELLE_BENCH_DIR");
        const fs::path local =
            (benchDir ? fs::path(benchDir) : platform::TemporaryFolder()) / "startup-bench";
        fs::create_directories(local / TextureFiles::kUserTipFolder);
        fs::create_directories(local / TextureFiles::kUserPaperFolder);
        // The factory lists, grown to 500 presets by repeating their own presets.
        auto store = BuildBuiltInPresetSet();
        for (std::size_t i = 0; store->PresetTotal() < 500 && i < 100000; ++i) {
            auto& presets = store->Lists[i % store->Lists.size()].Presets;
            if (!presets.empty()) {
                presets.push_back(presets[i % presets.size()]);
            }
        }
        const auto bytes = BrushPresetArchive::WriteToBytes(*store, BrushArchivePurpose::Save);
        platform::AtomicFileReplacement::Replace(
            local / "Brushes.azb", std::span(reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()));
        return local;
    }();
    return folder;
}

std::vector<fs::path> ContentFiles() {
    std::vector<fs::path> files;
    for (const char* folder : {TextureFiles::kBuiltInPaperFolder, TextureFiles::kBuiltInTipFolder}) {
        if (fs::is_directory(PackageFolder() / folder)) {
            for (const auto& item : fs::directory_iterator(PackageFolder() / folder)) {
                files.push_back(item.path());
            }
        }
    }
    files.push_back(LocalFolder() / "Brushes.azb");
    return files;
}

void StartupLoad(benchmark::State& state) {
    const fs::path package = PackageFolder();
    const fs::path local = LocalFolder();
    std::size_t presets = 0;
    for (auto _ : state) {
        TipRegistry().ResetForTests();
        PaperRegistry().ResetForTests();
        TextureFiles::LoadAtStartup(TextureKind::Paper, package, local);
        TextureFiles::LoadAtStartup(TextureKind::Tip, package, local);
        const auto read = BrushPresetArchive::ReadFile(local / "Brushes.azb", false, false);
        presets = read.Presets ? read.Presets->PresetTotal() : 0;
        benchmark::DoNotOptimize(presets);
    }
    state.counters["papers"] = static_cast<double>(PaperRegistry().Size());
    state.counters["presets"] = static_cast<double>(presets);
}
BENCHMARK(StartupLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReadSameFilesWhole(benchmark::State& state) {
    const std::vector<fs::path> files = ContentFiles();
    std::vector<char> buffer(1 << 20);
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const fs::path& file : files) {
            const int fd = ::open(file.c_str(), O_RDONLY);
            ssize_t got = 0;
            while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) {
                bytes += static_cast<std::size_t>(got);
            }
            ::close(fd);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(ReadSameFilesWhole)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

// An import's grey conversion and box reduction of the picture at
// $TAMBORELLE_BENCH_IMAGE (RGBA PNG), to 1024 on its longer side, as the
// paper import does; the result goes to $TAMBORELLE_BENCH_OUT (binary PGM)
// when that is set. bench/compare/import-reduce.sh holds it against
// ImageMagick.
void ImportGreyAndReduce(benchmark::State& state) {
    const char* input = std::getenv("TAMBORELLE_BENCH_IMAGE");
    if (input == nullptr) {
        state.SkipWithError("TAMBORELLE_BENCH_IMAGE is not set");
        return;
    }
    const platform::DecodedImage decoded =
        platform::ImageDecoder::OpenFile(input).Decode(platform::ImagePixelFormat::Rgba8);
    const auto w = static_cast<std::int32_t>(decoded.width);
    const auto h = static_cast<std::int32_t>(decoded.height);
    const std::int64_t longer = std::max(w, h);
    const auto nw = static_cast<std::int32_t>(std::int64_t{w} * 1024 / longer);
    const auto nh = static_cast<std::int32_t>(std::int64_t{h} * 1024 / longer);
    std::vector<std::uint8_t> reduced;
    for (auto _ : state) {
        std::vector<std::uint8_t> grey(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (std::int32_t y = 0; y < h; ++y) {
            const std::uint8_t* row = decoded.pixels.data() + static_cast<std::size_t>(y) * decoded.stride;
            std::uint8_t* out = grey.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
            for (std::int32_t x = 0; x < w; ++x) {
                out[x] = TextureImport::Rec601Luma(row[4 * x], row[4 * x + 1], row[4 * x + 2]);
            }
        }
        reduced = TextureBuilder::Resample(grey, w, h, w, nw, nh);
        benchmark::DoNotOptimize(reduced.data());
    }
    if (const char* output = std::getenv("TAMBORELLE_BENCH_OUT")) {
        std::FILE* file = std::fopen(output, "wb");
        if (file != nullptr) {
            std::fprintf(file, "P5 %d %d 255\n", nw, nh);
            std::fwrite(reduced.data(), 1, reduced.size(), file);
            std::fclose(file);
        }
    }
}
BENCHMARK(ImportGreyAndReduce)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
