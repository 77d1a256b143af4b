// The recogniser's cost on the speech tests' recordings (espeak-ng, 16 kHz):
// decoding the twelve commands in 20 ms blocks as the session does, and an
// utterance's end (the block in which the decoder reports its phrase, the
// share of a command's latency after the speaker stops); and ten seconds of
// quiet, the CPU share while listening to nothing. Counters: audio seconds
// decoded per CPU second ("realtime"), the end block's median and worst time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "platform/speech/AudioSource.h"
#include "platform/speech/SpeechRecognizer.h"

#if defined(TAMBORELLE_BENCH_SPEECH_WAVS)

namespace {

using namespace tamborelle::platform;
using Block = std::array<std::int16_t, kSpeechBlockSamples>;

std::vector<Block> Blocks(const std::string& path) {
    std::vector<Block> blocks;
    auto source = MakeWavFileSource(path, false, false);
    std::string why;
    if (!source->Open(why)) {
        return blocks;
    }
    Block block{};
    while (const std::size_t read = source->Read(block, why)) {
        std::fill(block.begin() + static_cast<std::ptrdiff_t>(read), block.end(), std::int16_t{0});
        blocks.push_back(block);
    }
    return blocks;
}

std::unique_ptr<SpeechDecoder> Decoder(benchmark::State& state) {
    const std::string dir = TAMBORELLE_BENCH_GRAMMAR_DIR;
    std::string why;
    auto decoder = SpeechDecoder::Load({dir + "/PaintTools.gram", dir + "/PaintTools.dict", {}}, why);
    if (!decoder) {
        state.SkipWithError(why.c_str());
    }
    return decoder;
}

void BM_DecodeCommands(benchmark::State& state) {
    std::vector<std::vector<Block>> files;
    for (const char* name :
         {"brush_tool", "undo", "color_alice_blue", "clear_layer", "zoom_in", "blend_mode_multiply",
          "tortillon_tool", "new_layer", "stop_listening", "select_all", "pencil_tool", "fit_to_screen"}) {
        files.push_back(Blocks(std::string(TAMBORELLE_BENCH_SPEECH_WAVS) + "/" + name + ".wav"));
    }
    auto decoder = Decoder(state);
    if (!decoder) {
        return;
    }
    std::size_t samples = 0;
    std::vector<double> ends;
    for (auto _ : state) {
        for (const auto& blocks : files) {
            for (const Block& block : blocks) {
                const auto start = std::chrono::steady_clock::now();
                const auto phrase = decoder->Process(block);
                if (phrase) {
                    ends.push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                            .count());
                }
                benchmark::DoNotOptimize(phrase);
            }
            benchmark::DoNotOptimize(decoder->Finish());
            samples += blocks.size() * kSpeechBlockSamples;
        }
    }
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(samples) / kSpeechSampleRate, benchmark::Counter::kIsRate);
    if (!ends.empty()) {
        std::sort(ends.begin(), ends.end());
        state.counters["end_median_ms"] = ends[ends.size() / 2];
        state.counters["end_worst_ms"] = ends.back();
    }
}
BENCHMARK(BM_DecodeCommands)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_ListenToQuiet(benchmark::State& state) {
    auto decoder = Decoder(state);
    if (!decoder) {
        return;
    }
    // Ten seconds of a quiet room: low noise, as a microphone gives.
    std::vector<Block> blocks(500);
    std::uint32_t noise = 1;
    for (Block& block : blocks) {
        for (std::int16_t& sample : block) {
            noise = noise * 1664525u + 1013904223u;
            sample = static_cast<std::int16_t>(static_cast<int>(noise >> 28) - 8);
        }
    }
    for (auto _ : state) {
        for (const Block& block : blocks) {
            benchmark::DoNotOptimize(decoder->Process(block));
        }
    }
    state.counters["realtime"] = benchmark::Counter(10.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ListenToQuiet)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

#endif
