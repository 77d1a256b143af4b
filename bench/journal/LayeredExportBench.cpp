// The layered-image writer streaming a page to a file: 10 layers of
// 4096 x 2160 (TAMBORELLE_BENCH_LAYERS, _WIDTH, _HEIGHT change it) into
// TAMBORELLE_BENCH_OUT (default /dev/shm/layered-bench.psd), through the
// temporary-file replace the export uses. The layers' planes are made as they
// are asked for, so the process's peak memory is the writer's own; the GPU
// read-back that brings a real page's layers to the CPU is not in it.
// bench/compare/layered_export.sh runs it against ImageMagick.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "journal/LayeredImageWriter.h"
#include "platform/storage/AtomicFileReplacement.h"

namespace tamborelle {
namespace {

std::uint32_t Setting(const char* name, std::uint32_t fallback) {
    const char* value = std::getenv(name);
    return value ? static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10)) : fallback;
}

// A premultiplied gradient of its own per layer, made plane by plane.
class GradientChannels final : public PSDChannelSource {
  public:
    GradientChannels(std::uint32_t width, std::uint32_t height, std::uint32_t seed)
        : width_(width), height_(height), seed_(seed) {}
    bool CopyChannel(std::int32_t channel, std::uint8_t* plane) override {
        for (std::uint32_t y = 0; y < height_; ++y) {
            for (std::uint32_t x = 0; x < width_; ++x) {
                const std::uint32_t alpha = (x + seed_ * 17) & 0xFF;
                const std::uint32_t value =
                    channel == 3 ? alpha : ((y + seed_ * 31 + channel * 50) & 0xFF) * alpha / 255;
                *plane++ = static_cast<std::uint8_t>(value);
            }
        }
        return true;
    }

  private:
    std::uint32_t width_;
    std::uint32_t height_;
    std::uint32_t seed_;
};

void BM_LayeredExport(benchmark::State& state) {
    const std::uint32_t layers = Setting("TAMBORELLE_BENCH_LAYERS", 10);
    const std::uint32_t width = Setting("TAMBORELLE_BENCH_WIDTH", 4096);
    const std::uint32_t height = Setting("TAMBORELLE_BENCH_HEIGHT", 2160);
    const char* out = std::getenv("TAMBORELLE_BENCH_OUT");
    const std::filesystem::path target = out ? out : "/dev/shm/layered-bench.psd";
    std::vector<GradientChannels> sources;
    std::vector<LayerRecord> records;
    for (std::uint32_t i = 0; i < layers; ++i) {
        sources.emplace_back(width, height, i);
        records.emplace_back(i, 0);
        records.back().BlendMode = i % 3;
    }
    std::vector<PSDChannelSource*> pointers;
    for (GradientChannels& source : sources) {
        pointers.push_back(&source);
    }
    GradientChannels composite(width, height, 99);
    for (auto _ : state) {
        platform::AtomicFileReplacement file(target);
        if (file.Open() != 0) {
            state.SkipWithError("cannot open the target");
            return;
        }
        DataWriter writer;
        const PSDByteSink sink = [&file](std::span<const std::uint8_t> bytes) {
            if (file.Write(bytes.data(), bytes.size()).error != 0) {
                throw std::runtime_error("write failed");
            }
        };
        WritePSDDocument(writer, sink, width, height, 96, records, pointers, composite, true,
                         TRGB24Color(255, 255, 255));
        if (file.Commit() != 0) {
            state.SkipWithError("commit failed");
            return;
        }
    }
    // The background's name and each layer's.
    std::uint64_t names = PSDLayerNameBytes(u"Background");
    for (std::size_t i = 0; i < records.size(); ++i) {
        names += PSDLayerNameBytes(PSDLayerName(records[i], i));
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * PSDFileLength(width, height, layers + 1, names)));
}
BENCHMARK(BM_LayeredExport)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tamborelle
