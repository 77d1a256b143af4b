// Writing and reading a 256 MiB pixel file through the file writer and reader,
// against a plain write/read loop of the same bytes (one fsync) in the same
// run. Set TAMBORELLE_BENCH_DIR to measure a particular disk; the default is
// the private temporary folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/files/FileReader.h"
#include "core/files/FileWriter.h"
#include "platform/storage/StorageFolders.h"

namespace {

using tamborelle::TamborelleIO::FileReader;
using tamborelle::TamborelleIO::FileWriter;

// An 8192 × 8192 layer of 4-byte pixels.
constexpr std::size_t kRowBytes = 8192 * 4;
constexpr std::size_t kRows = 8192;
constexpr std::size_t kTotal = kRowBytes * kRows;
// Whole rows up to 256 KiB, as the layer files are written.
constexpr std::size_t kChunk = kRowBytes * std::max<std::size_t>(1, 262144 / kRowBytes);

std::filesystem::path BenchFolder() {
    if (const char* dir = std::getenv("TAMBORELLE_BENCH_DIR")) {
        return dir;
    }
    return tamborelle::platform::TemporaryFolder();
}

const std::vector<std::uint8_t>& Pixels() {
    static const std::vector<std::uint8_t> pixels = [] {
        std::vector<std::uint8_t> p(kTotal);
        for (std::size_t i = 0; i < p.size(); ++i) {
            p[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
        }
        return p;
    }();
    return pixels;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

void BM_WriteFileWriter(benchmark::State& state) {
    const auto path = BenchFolder() / "layer-writer.pix";
    const auto& pixels = Pixels();
    for (auto _ : state) {
        FileWriter writer(path);
        writer.Open();
        writer.Write(kTotal, kChunk, pixels.data());
        writer.Close();
    }
    SetBytes(state);
    std::filesystem::remove(path);
}

void BM_WritePlainLoop(benchmark::State& state) {
    const auto path = BenchFolder() / "layer-plain.pix";
    const auto& pixels = Pixels();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            state.SkipWithError("open failed");
            break;
        }
        std::size_t done = 0;
        while (done < kTotal) {
            const ssize_t put = ::write(fd, pixels.data() + done, std::min(kChunk, kTotal - done));
            if (put <= 0) {
                state.SkipWithError("write failed");
                break;
            }
            done += static_cast<std::size_t>(put);
        }
        ::fsync(fd);
        ::close(fd);
    }
    SetBytes(state);
    std::filesystem::remove(path);
}

// Both reads read the same file, written once and kept in the page cache.
const std::filesystem::path& ReadSource() {
    static const std::filesystem::path path = [] {
        auto p = BenchFolder() / "layer-read.pix";
        FileWriter writer(p);
        writer.Open();
        writer.Write(kTotal, kChunk, Pixels().data());
        writer.Close();
        return p;
    }();
    return path;
}

void BM_ReadFileReader(benchmark::State& state) {
    std::vector<std::uint8_t> buffer(kTotal);
    for (auto _ : state) {
        auto reader = FileReader::Create(ReadSource(), false);
        reader->Open();
        reader->ReadChunked(kTotal, kRowBytes, buffer.data());
        reader->Close();
        benchmark::DoNotOptimize(buffer.data());
    }
    SetBytes(state);
}

void BM_ReadPlainLoop(benchmark::State& state) {
    std::vector<std::uint8_t> buffer(kTotal);
    for (auto _ : state) {
        const int fd = ::open(ReadSource().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            state.SkipWithError("open failed");
            break;
        }
        std::size_t done = 0;
        while (done < kTotal) {
            const ssize_t got = ::read(fd, buffer.data() + done, std::min(kChunk, kTotal - done));
            if (got <= 0) {
                state.SkipWithError("read failed");
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    SetBytes(state);
}

// Interleaved so that both sides see the same disk and cache conditions.
BENCHMARK(BM_WritePlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_WriteFileWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_ReadPlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_ReadFileReader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

}  // namespace
