// One spoken result through the interpreter on the calling thread: the
// longest group (page editing, 84 keys) with only its last key said, so every
// key before it is looked up first; and a result with the colour argument
// looked up in the 136 colours. The goal is under 0.1 ms a result.
#include <benchmark/benchmark.h>

#include <thread>

#include "../../tests/speech/RecordingSpokenTarget.h"
#include "speech/SpokenCommandInterpreter.h"

namespace {

using namespace tamborelle;

void Interpret(benchmark::State& state, const char* line) {
    const SpokenResult result = *ParseSpokenResult(line);
    test::RecordingSpokenTarget target;
    target.viewMode = 4;
    for (auto _ : state) {
        benchmark::DoNotOptimize(InterpretSpokenCommand(result, target));
        target.calls.clear();
        target.feedback.clear();
    }
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}

void BM_LastKeyOfPageEditing(benchmark::State& state) {
    Interpret(state, "High KEY_GRID");
}
BENCHMARK(BM_LastKeyOfPageEditing);

void BM_ColourByName(benchmark::State& state) {
    Interpret(state, "High KEY_COLOR=Color Yellow Green");
}
BENCHMARK(BM_ColourByName);

}  // namespace
