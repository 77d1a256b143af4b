// A pen stroke snapped onto a large circle stencil: radius 2000 panel pixels
// at page scale 1 gives an outline of about 12,600 edges, each sample a scan
// of all of them. The figure to read is ns per sample against the 4 ms
// between samples of a 240 Hz pen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "RecordedStroke.h"
#include "input/snapping/ClosedShapeSnappers.h"

namespace tamborelle {
namespace {

using bench::SummingConsumer;

void BM_SnapOntoLargeCircle(benchmark::State& state) {
    const DoublePoint centre{2500, 2500};
    auto snapper = CircleSnapper::Create(centre, 2000, 1.0, nullptr);
    auto sink = std::make_shared<SummingConsumer>();
    PointerEventConsumerRef target = sink;
    PointerEventConsumerRef binding;
    // A wavering pen moving round the circle, about 3 pixels a sample.
    std::vector<PointerSample> stroke;
    for (int i = 0; i < 4096; ++i) {
        const double a = i * 0.0015;
        const double r = 2000 + 25 * std::sin(i * 0.05);
        PointerSample s;
        s.Data.EventKind = PointerEventKind::ContactMove;
        s.Data.IsInContact = true;
        s.Data.Position = {centre.x + r * std::sin(a), centre.y - r * std::cos(a)};
        s.Data.Pressure = 0.5f;
        stroke.push_back(s);
    }
    PointerSample press = stroke.front();
    press.Data.EventKind = PointerEventKind::Pressed;
    snapper->Snap(press, target, binding);
    std::size_t i = 0;
    for (auto _ : state) {
        snapper->Snap(stroke[i], target, binding);
        i = (i + 1) % stroke.size();
    }
    benchmark::DoNotOptimize(sink->sum);
    state.counters["edges"] = static_cast<double>(snapper->Vertices().size());
    state.counters["ns_per_sample"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_SnapOntoLargeCircle);

}  // namespace
}  // namespace tamborelle
