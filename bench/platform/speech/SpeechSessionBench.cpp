// The recogniser's session over recordings played at real time, as a
// microphone would deliver them. Command latency: from the end of a command's
// speech (its last sample above the noise floor) to the session's phrase
// event, over the twelve command recordings; median and 95th percentile, goal
// under 300 ms. CPU: the process's CPU time over the wall time while
// listening to silence and to ordinary talk, as a share of one core (goal
// under 15 % in silence). Memory: what loading the decoder adds to the
// resident set.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/speech/AudioSource.h"
#include "platform/speech/SpeechRecognizer.h"

#if defined(TAMBORELLE_BENCH_SPEECH_WAVS)

namespace tamborelle::platform {
namespace {

using Clock = std::chrono::steady_clock;

const std::filesystem::path kWavs = TAMBORELLE_BENCH_SPEECH_WAVS;
const std::filesystem::path kGrammar = TAMBORELLE_BENCH_GRAMMAR_DIR;

SpeechModelFiles BenchModels() {
    return {kGrammar / "PaintTools.gram", kGrammar / "PaintTools.dict", {}};
}

const std::vector<std::string>& Commands() {
    static const std::vector<std::string> names = {"brush_tool",     "undo",        "color_alice_blue",
                                                   "clear_layer",    "zoom_in",     "blend_mode_multiply",
                                                   "tortillon_tool", "new_layer",   "stop_listening",
                                                   "select_all",     "pencil_tool", "fit_to_screen"};
    return names;
}

// Seconds from the file's start to its last sample above the noise floor.
double SpeechEndSeconds(const std::string& wav) {
    const std::unique_ptr<AudioSource> source = MakeWavFileSource(wav, false, false);
    std::string why;
    if (!source->Open(why)) {
        return 0.0;
    }
    std::array<std::int16_t, kSpeechBlockSamples> block{};
    std::size_t at = 0;
    std::size_t last = 0;
    while (const std::size_t read = source->Read(block, why)) {
        for (std::size_t i = 0; i < read; ++i) {
            if (std::abs(block[i]) > 300) {
                last = at + i;
            }
        }
        at += read;
    }
    return static_cast<double>(last + 1) / kSpeechSampleRate;
}

// A session's set-up and first phrase, with the times they came.
struct Heard {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Clock::time_point> listening;
    std::optional<Clock::time_point> phrase;

    SpeechRecognizer::Events Events() {
        SpeechRecognizer::Events events;
        events.setUp = [this](SpeechSetUpFailure failure, const std::string&) {
            if (failure == SpeechSetUpFailure::None) {
                Mark(listening);
            }
        };
        events.phrase = [this](const RecognizedPhrase&) { Mark(phrase); };
        return events;
    }
    void Mark(std::optional<Clock::time_point>& when) {
        {
            const std::lock_guard lock(mutex);
            if (!when) {
                when = Clock::now();
            }
        }
        changed.notify_all();
    }
};

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void BM_CommandLatencyAtRealTime(benchmark::State& state) {
    std::vector<double> latencies;
    for (auto _ : state) {
        for (const std::string& name : Commands()) {
            const std::string wav = (kWavs / (name + ".wav")).string();
            const double speechEnd = SpeechEndSeconds(wav);
            Heard heard;
            auto session = StartSpeechRecognizer(
                BenchModels(), [wav] { return MakeWavFileSource(wav, true, true); }, heard.Events());
            std::unique_lock lock(heard.mutex);
            heard.changed.wait_for(lock, std::chrono::seconds(10), [&] { return heard.phrase.has_value(); });
            const auto listening = heard.listening;
            const auto phrase = heard.phrase;
            lock.unlock();
            session->Stop();
            if (listening && phrase) {
                // The source's clock starts as it opens, just before the set-up is reported.
                const double seconds = std::chrono::duration<double>(*phrase - *listening).count();
                latencies.push_back((seconds - speechEnd) * 1000.0);
            }
        }
    }
    state.counters["median_ms"] = Percentile(latencies, 0.5);
    state.counters["p95_ms"] = Percentile(latencies, 0.95);
    state.counters["heard"] = static_cast<double>(latencies.size());
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_CommandLatencyAtRealTime)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A WAV of a tenth of a second of zeros (the source goes on with silence after it).
std::string QuietWav() {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "tamborelle-bench-quiet.wav";
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t bytes = kSpeechSampleRate / 10 * 2;
    const auto put32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    put32(36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(16), put16(1), put16(1), put32(kSpeechSampleRate), put32(kSpeechSampleRate * 2), put16(2),
        put16(16);
    out.write("data", 4);
    put32(bytes);
    const std::vector<char> zeros(bytes, 0);
    out.write(zeros.data(), bytes);
    return path.string();
}

// Listens to the file at real time for eight seconds (after the set-up).
void ListeningCpu(benchmark::State& state, const std::string& wav) {
    double share = 0.0;
    for (auto _ : state) {
        Heard heard;
        auto session = StartSpeechRecognizer(
            BenchModels(), [wav] { return MakeWavFileSource(wav, true, true); }, heard.Events());
        {
            std::unique_lock lock(heard.mutex);
            heard.changed.wait_for(lock, std::chrono::seconds(30),
                                   [&] { return heard.listening.has_value(); });
        }
        const double cpuBefore = ProcessCpuSeconds();
        const Clock::time_point wallBefore = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(8));
        const double cpu = ProcessCpuSeconds() - cpuBefore;
        const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
        session->Stop();
        share = cpu / wall * 100.0;
    }
    state.counters["cpu_percent_of_one_core"] = share;
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}

void BM_ListeningToSilence(benchmark::State& state) {
    ListeningCpu(state, QuietWav());
}
BENCHMARK(BM_ListeningToSilence)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListeningToTalk(benchmark::State& state) {
    ListeningCpu(state, (kWavs / "talk.wav").string());
}
BENCHMARK(BM_ListeningToTalk)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_DecoderMemory(benchmark::State& state) {
    long added = 0;
    for (auto _ : state) {
        const long before = ResidentKilobytes();
        std::string why;
        auto decoder = SpeechDecoder::Load(BenchModels(), why);
        added = ResidentKilobytes() - before;
        benchmark::DoNotOptimize(decoder.get());
    }
    state.counters["resident_kib"] = static_cast<double>(added);
}
BENCHMARK(BM_DecoderMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tamborelle::platform

#endif
