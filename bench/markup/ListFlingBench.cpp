// The reorderable list scrolled by a scripted fling: 100 rows, each a 110 x 120
// thumbnail from the engine's image provider. Reports the intervals between
// the frames the window swapped while the list moved (median and 99th
// percentile, milliseconds) with the core count. Offscreen by default; under
// xvfb-run with QT_QPA_PLATFORM=xcb in a real window (bench/compare/markup.sh).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

#include "markup/EngineImageProvider.h"
#include "markup/PageContent.h"

namespace tamborelle::markup {
namespace {

// Builds a window from inline QML, flicks its list up and down while pumping Qt's events on the
// calling thread, and stamps every frameSwapped signal with a running clock. Differences between
// neighbouring stamps become the intervals from which the percentiles are taken. The application
// object has to exist before the engine and window, so the benchmark asks for it first.
QGuiApplication& App() {
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so these
    // are static.
    static int argc = 1;
    static char name[] = "markup_bench";
    static char* argv[] = {name, nullptr};
    // Qt picks its platform while the application is constructed, so the default must be set
    // before that; a caller's own choice is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Never destroyed: Qt Quick Controls' exit routines must not run after static destructors.
    static auto* app = new QGuiApplication(argc, argv);
    return *app;
}

constexpr const char* kListQml = R"(
import QtQuick
import Tamborelle.Controls
Window {
    width: 400; height: 800; visible: true
    property alias list: list
    ReorderableListView {
        id: list
        anchors.fill: parent
        rowHeight: 122
        sourceModel: 100
        rowDelegate: ImageIcon {
            width: 110; height: 120
            source: "image://engine/fling/" + index + "?gen=1"
        }
    }
}
)";

// Nearest-rank percentile for p from 0 to 1, sorting its own copy so the caller's order stays.
// With 4 values and p = 0.5 the index is 1.5 + 0.5 = 2, the third smallest, with no averaging. An
// empty list gives 0.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

void BM_ReorderableListFling(benchmark::State& state) {
    App();
    // Registered before the QML is created, because the rows ask for their pictures once they
    // exist.
    EngineImageProvider::SetSource(QStringLiteral("fling"), [](const QString& id, const QSize&) {
        QImage image(110, 120, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv((id.toInt() * 37) % 360, 160, 220));
        return image;
    });
    // Declared before the component and the root object, so it is destroyed after them.
    QQmlEngine engine;
    RegisterQmlTypes(engine);
    QQmlComponent component(&engine);
    component.setData(kListQml, QUrl());
    std::unique_ptr<QObject> root(component.create());
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    // Null both when the QML failed to load and when its root is no window.
    if (window == nullptr) {
        state.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    auto* list = qvariant_cast<QQuickItem*>(window->property("list"));
    QElapsedTimer clock;
    std::vector<double> swaps;
    QObject::connect(window, &QQuickWindow::frameSwapped, window,
                     [&] { swaps.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6); });
    // Let the first thumbnails arrive.
    clock.start();
    while (clock.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    std::vector<double> intervals;
    for (auto _ : state) {
        // Warm-up stamps must go when the clock restarts, or the first interval would mix two time
        // bases.
        swaps.clear();
        clock.restart();
        for (int fling = 0; fling < 4; ++fling) {
            // The sign alternates, so the list travels back and forth instead of resting at one
            // end. Each of the 4 flings gets 1.5 s.
            QMetaObject::invokeMethod(list, "flick", Q_ARG(qreal, 0.0),
                                      Q_ARG(qreal, fling % 2 == 0 ? -6000.0 : 6000.0));
            const qint64 until = clock.elapsed() + 1500;
            while (clock.elapsed() < until) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
        }
        // About 6 s by design, whatever the frame rate; the counters carry the result.
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        // Starts at 1 because n stamps give n - 1 intervals: stamps 0, 16 and 33 give 16 and 17.
        // The frames counter is this number of intervals.
        for (std::size_t i = 1; i < swaps.size(); ++i) {
            intervals.push_back(swaps[i] - swaps[i - 1]);
        }
    }
    state.counters["frames"] = static_cast<double>(intervals.size());
    state.counters["median_ms"] = Percentile(intervals, 0.5);
    state.counters["p99_ms"] = Percentile(intervals, 0.99);
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_ReorderableListFling)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tamborelle::markup
