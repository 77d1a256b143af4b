// The paper texture editor's opening with the 40 papers of the package and 60
// imported ones registered, once their previews exist: the editor's set-up
// (the palette's slot, a new list of the 100 papers with their kept previews,
// the controls filled), as the interface thread pays for it at each showing.
// Counters: the median and the 99th percentile in milliseconds, the previews'
// pixel bytes for the 100 papers, and the machine's core count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "brushes/PaintSpec.h"
#include "brushes/PaperTexture.h"
#include "brushes/TextureBuilder.h"
#include "brushes/TexturePalette.h"
#include "brushes/TextureRegistry.h"
#include "gpu/GPUCPUTexture2D.h"
#include "pages/brush/PaperTextureEditorPopup.h"
#include "pages/brush/TexturePreviews.h"

namespace tamborelle::pages {
namespace {

constexpr int kPapers = 100;
constexpr int kSide = 256;

void RegisterPapers() {
    PaperRegistry().ResetForTests();
    for (int n = 0; n < kPapers; ++n) {
        Uuid id{};
        if (n < 40) {
            PaperTexture::GetBuiltInPaperId(n + 1, id);
        } else {
            id.data[0] = static_cast<std::uint8_t>(n);
            id.data[15] = 0x5a;
        }
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSide) * kSide);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<std::uint8_t>((i * 31 + static_cast<std::size_t>(n) * 17) % 251);
        }
        PaperRegistry().Insert(id, RegisteredTexture::Of(TextureBuilder::MakePaper(std::move(pixels), kSide,
                                                                                   kSide, u"Paper", id)));
    }
}

void BM_PaperEditorOpensOverAHundredPapers(benchmark::State& state) {
    RegisterPapers();
    ForgetTexturePreviewsForTests();
    auto palette = TexturePalette::Create();
    auto preset = std::make_shared<PaintSpec>();
    PaperEditorLink link;
    link.currentPreset = [preset] { return preset; };
    link.palette = [palette] { return palette; };
    PaperTextureEditorPopup editor;
    editor.SetLink(link);
    editor.SetTextureType(1);
    // The first showing makes the previews; the figures are of the showings after it.
    editor.NotifyLoaded();
    editor.NotifyUnloaded();
    std::vector<double> openings;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        editor.NotifyLoaded();
        openings.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        editor.NotifyUnloaded();
    }
    std::sort(openings.begin(), openings.end());
    state.counters["median_ms"] = openings[openings.size() / 2];
    state.counters["p99_ms"] = openings[openings.size() * 99 / 100];
    state.counters["previews"] = static_cast<double>(KeptTexturePreviews().count);
    state.counters["preview_bytes"] = static_cast<double>(KeptTexturePreviews().bytes);
    state.counters["preview_file_bytes"] = static_cast<double>(KeptTexturePreviews().fileBytes);
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
    ForgetTexturePreviewsForTests();
    PaperRegistry().ResetForTests();
}
BENCHMARK(BM_PaperEditorOpensOverAHundredPapers)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
}  // namespace tamborelle::pages
