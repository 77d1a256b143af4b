// Writing and reading a 256 MiB pixel file through the file writer and reader,
// against a plain write/read loop of the same bytes (one fsync) in the same
// run. Set TAMBORELLE_BENCH_DIR to measure a particular disk; the default is
// the private temporary folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

bool WriteThroughFileWriter(const std::filesystem::path& path) {
    FileWriter writer(path);
    writer.Open();
    writer.Write(kTotal, kChunk, Pixels().data());
    writer.Close();
    return true;
}

bool WritePlain(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const auto& pixels = Pixels();
    std::size_t done = 0;
    while (done < kTotal) {
        const ssize_t put = ::write(fd, pixels.data() + done, std::min(kChunk, kTotal - done));
        if (put <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

bool ReadThroughFileReader(const std::filesystem::path& path, std::vector<std::uint8_t>& buffer) {
    auto reader = FileReader::Create(path, false);
    reader->Open();
    reader->ReadChunked(kTotal, kRowBytes, buffer.data());
    reader->Close();
    return true;
}

bool ReadPlain(const std::filesystem::path& path, std::vector<std::uint8_t>& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    std::size_t done = 0;
    while (done < kTotal) {
        const ssize_t got = ::read(fd, buffer.data() + done, std::min(kChunk, kTotal - done));
        if (got <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return true;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotal));
}

void BM_WriteFileWriter(benchmark::State& state) {
    const auto path = BenchFolder() / "layer-writer.pix";
    WriteThroughFileWriter(path);  // untimed: the pixels exist and there is a file to replace
    for (auto _ : state) {
        WriteThroughFileWriter(path);
    }
    SetBytes(state);
    std::filesystem::remove(path);
}

void BM_WritePlainLoop(benchmark::State& state) {
    const auto path = BenchFolder() / "layer-plain.pix";
    WritePlain(path);
    for (auto _ : state) {
        if (!WritePlain(path)) {
            state.SkipWithError("plain write failed");
            break;
        }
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
    const auto& source = ReadSource();
    std::vector<std::uint8_t> buffer(kTotal);
    ReadPlain(source, buffer);  // untimed: the buffer's pages are mapped and the file is cached
    for (auto _ : state) {
        ReadThroughFileReader(source, buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    SetBytes(state);
}

void BM_ReadPlainLoop(benchmark::State& state) {
    const auto& source = ReadSource();
    std::vector<std::uint8_t> buffer(kTotal);
    ReadPlain(source, buffer);
    for (auto _ : state) {
        if (!ReadPlain(source, buffer)) {
            state.SkipWithError("plain read failed");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    SetBytes(state);
}

// Plain loop and ours one after the other in each iteration, so that a busy
// disk or machine weighs on both alike; the counters give each side's mean
// time and their ratio (ours / plain). Use an even iteration count.
template <class Plain, class Ours>
void RunPaired(benchmark::State& state, Plain plain, Ours ours) {
    using Clock = std::chrono::steady_clock;
    Clock::duration plainTime{}, oursTime{};
    bool plainFirst = true;
    for (auto _ : state) {
        // Alternating who goes first cancels what one run leaves the next.
        const auto timed = [](auto& run, Clock::duration& total) {
            const auto start = Clock::now();
            const bool ok = run();
            total += Clock::now() - start;
            return ok;
        };
        const bool ok = plainFirst ? timed(plain, plainTime) && timed(ours, oursTime)
                                   : timed(ours, oursTime) && timed(plain, plainTime);
        if (!ok) {
            state.SkipWithError("a write or read failed");
            break;
        }
        plainFirst = !plainFirst;
    }
    const double n = static_cast<double>(state.iterations());
    const double plainMs = std::chrono::duration<double, std::milli>(plainTime).count() / n;
    const double oursMs = std::chrono::duration<double, std::milli>(oursTime).count() / n;
    state.counters["plain_ms"] = plainMs;
    state.counters["ours_ms"] = oursMs;
    state.counters["ratio"] = oursMs / plainMs;
}

void BM_WritePaired(benchmark::State& state) {
    const auto plainPath = BenchFolder() / "layer-plain.pix";
    const auto oursPath = BenchFolder() / "layer-writer.pix";
    WritePlain(plainPath);
    WriteThroughFileWriter(oursPath);
    RunPaired(
        state, [&] { return WritePlain(plainPath); }, [&] { return WriteThroughFileWriter(oursPath); });
    std::filesystem::remove(plainPath);
    std::filesystem::remove(oursPath);
}

void BM_ReadPaired(benchmark::State& state) {
    const auto& source = ReadSource();
    std::vector<std::uint8_t> buffer(kTotal);
    ReadPlain(source, buffer);
    RunPaired(
        state, [&] { return ReadPlain(source, buffer); },
        [&] { return ReadThroughFileReader(source, buffer); });
}

// Each side alone, then both in turn within one run (the paired figures are
// the ones to compare when the machine is busy).
BENCHMARK(BM_WritePlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_WriteFileWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(BM_ReadPlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_ReadFileReader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_WritePaired)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_ReadPaired)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

}  // namespace
