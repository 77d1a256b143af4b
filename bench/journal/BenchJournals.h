// What the journal benchmarks share: the headless device, the folder and page
// count they are told through the environment, and a journal of 4096 x 3072
// pages whose three RGBA8 layers each hold distinct, incompressible-looking
// pixels, every layer dirty.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gpu/DirectXBase.h"
#include "gpu/GPUResources.h"
#include "journal/Journal.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/gl/GLDevice.h"

namespace tamborelle::bench {

inline constexpr std::int32_t kPageWidth = 4096;
inline constexpr std::int32_t kPageHeight = 3072;
inline constexpr int kLayersPerPage = 3;

// TAMBORELLE_BENCH_PAGES, else 25.
inline int PageCount() {
    const char* pages = std::getenv("TAMBORELLE_BENCH_PAGES");
    return pages ? std::max(1, std::atoi(pages)) : 25;
}

// TAMBORELLE_BENCH_JOURNALS, else fallback.
inline int JournalCount(int fallback) {
    const char* journals = std::getenv("TAMBORELLE_BENCH_JOURNALS");
    return journals ? std::max(1, std::atoi(journals)) : fallback;
}

// TAMBORELLE_BENCH_DIR/name (default: the current folder), made empty.
inline std::filesystem::path FreshBenchFolder(const char* name) {
    const char* dir = std::getenv("TAMBORELLE_BENCH_DIR");
    const std::filesystem::path folder =
        (dir ? std::filesystem::path(dir) : std::filesystem::current_path()) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A line of /proc/self/status in bytes ("VmRSS", "VmHWM").
inline double StatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0) {
            return std::stod(line.substr(key.size() + 1)) * 1024.0;
        }
    }
    return 0.0;
}

// Starts the high-water mark again from the present resident size.
inline void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct HeadlessDevice {
    HeadlessDevice() { base->Initialize({0, 0, 64, 64}, 96.0f); }
    std::shared_ptr<platform::GLDevice> device = platform::GLDevice::CreateHeadless();
    std::unique_ptr<DirectXBase> base = std::make_unique<DirectXBase>([this] { return device; });
};

struct FilledJournal {
    std::shared_ptr<Journal> journal;
    std::vector<std::shared_ptr<VirtualCPUGPUImage>> images;
    std::uint64_t bytes = 0;
};

// The pages of a bench journal: their size, layers and number.
struct JournalShape {
    std::int32_t width = kPageWidth;
    std::int32_t height = kPageHeight;
    int layers = kLayersPerPage;
    int pages = PageCount();
};

inline FilledJournal MakeFilledJournal(const std::u16string& name, const std::filesystem::path& folder,
                                       const std::shared_ptr<GPUResources>& hub, std::uint32_t seed,
                                       const JournalShape& shape = {}) {
    FilledJournal made;
    made.journal = Journal::Create(name, shape.width, shape.height, 1'700'000'000, folder, hub);
    for (int p = 0; p < shape.pages; ++p) {
        made.journal->AddPage();
    }
    for (const Journal::PagePtr& page : made.journal->PagesSnapshot()) {
        for (int l = 1; l < shape.layers; ++l) {
            std::lock_guard gpu(made.journal->GPUMutex());  // the layer's image is made on the GPU
            std::uint64_t id = 0;
            std::uint64_t position = 0;
            page->AddBlankLayer(1'700'000'000, id, position, u"layer");
        }
        std::lock_guard stackLock(page->GetLayerStack()->Mutex());
        for (const auto& layer : page->GetLayerStack()->Layers()) {
            made.images.push_back(layer->Image());
        }
    }
    for (const auto& image : made.images) {
        image->AdviseWillReadOnCPUAsync(nullptr);
        const PixelBuffer& buffer = image->CPUImage()->Buffer();
        for (std::uint64_t i = 0; i < buffer.ByteSize(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            buffer.Data()[i] = static_cast<std::uint8_t>(seed >> 24);
        }
        image->DidWriteOnCPU(false);
        made.bytes += buffer.ByteSize();
    }
    made.journal->MarkChanged();
    return made;
}

}  // namespace tamborelle::bench
