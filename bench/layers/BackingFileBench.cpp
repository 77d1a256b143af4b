// Saving a 4096 x 4096 RGBA8 page image to its backing file (temporary file, sync,
// rename) against dd writing the same bytes with a final sync into the same folder,
// in the same run; and loading that file back to GPU residency, timed in its two
// steps (file read into the CPU copy, upload).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "gpu/DirectXBase.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/gl/GLDevice.h"
#include "platform/storage/StorageFolders.h"

namespace {

using namespace tamborelle;
namespace fs = std::filesystem;

constexpr std::int32_t kSide = 4096;

struct Fixture {
    Fixture() {
        // Beside the program's other files, on the disk a real page lives on.
        folder = fs::current_path() / "layers-bench";
        fs::create_directories(folder);
        device = platform::GLDevice::CreateHeadless();
        base = std::make_unique<DirectXBase>([this] { return device; });
        base->Initialize({0, 0, 64, 64}, 96.0f);
        image = Make(true);
        image->AdviseWillReadOnCPUAsync(nullptr);
        const PixelBuffer& buffer = image->CPUImage()->Buffer();
        for (std::uint64_t i = 0; i < buffer.ByteSize(); ++i) {
            buffer.Data()[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
        }
        image->DidWriteOnCPU(false);
        bytes = buffer.ByteSize();
    }
    std::shared_ptr<VirtualCPUGPUImage> Make(bool blank) {
        return VirtualCPUGPUImage::Create(kSide, kSide, blank, false, false, GPUPixelFormat::RGBA8,
                                          RGBColorSpace(), TARGBColor(0, 0, 0, 0), folder, u"1_1.raw",
                                          base->Resources());
    }

    fs::path folder;
    std::shared_ptr<platform::GLDevice> device;
    std::unique_ptr<DirectXBase> base;
    std::shared_ptr<VirtualCPUGPUImage> image;
    std::uint64_t bytes = 0;
};

Fixture& Shared() {
    static Fixture* fixture = new Fixture();  // the driver tears itself down at exit first
    return *fixture;
}

void BM_SaveBackingFile(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        f.image->DidWriteOnCPU(false);
        f.image->SaveToFileWithoutGPUReadback();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_SaveBackingFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_DdWithFsync(benchmark::State& state) {
    Fixture& f = Shared();
    const std::string command = "dd if=/dev/zero of='" + (f.folder / "dd.raw").string() +
                                "' bs=262144 count=" + std::to_string(f.bytes / 262144) +
                                " conv=fsync status=none";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("dd failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_DdWithFsync)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The file read and the upload of one load, reported as counters beside the total.
void BM_LoadToGPU(benchmark::State& state) {
    Fixture& f = Shared();
    f.image->SaveToFileWithoutGPUReadback();
    const auto context = f.base->Resources()->Device().ImmediateContext();
    double readSeconds = 0;
    double uploadSeconds = 0;
    for (auto _ : state) {
        auto loaded = f.Make(false);
        std::lock_guard gpu(f.base->Resources()->Device().GPUMutex());
        const auto start = std::chrono::steady_clock::now();
        loaded->AdviseWillReadOnCPUAsync(context);
        const auto read = std::chrono::steady_clock::now();
        loaded->BlockingWillWriteOnGPU(context);
        glFinish();
        const auto uploaded = std::chrono::steady_clock::now();
        readSeconds += std::chrono::duration<double>(read - start).count();
        uploadSeconds += std::chrono::duration<double>(uploaded - read).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["read_ms"] = 1000 * readSeconds / n;
    state.counters["upload_ms"] = 1000 * uploadSeconds / n;
    state.counters["read_share"] = readSeconds / (readSeconds + uploadSeconds);
}
BENCHMARK(BM_LoadToGPU)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
