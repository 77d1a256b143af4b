// The swatch popup with 200 swatches: from the showing (the list made anew
// from the palette) to the window's frame that shows the grid (manual time;
// the goal is under 50 ms), and what one "Add Swatch" makes: the tiles'
// models made and the ones left as they were (counters).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>
#include <vector>

#include "PageBenchSupport.h"
#include "pages/PageTypes.h"
#include "pages/color/ColorSwatchPaletteView.h"

namespace tamborelle::pages {
namespace {

struct SwatchSetting {
    QGuiApplication& app = bench::BenchApp();
    QQmlEngine engine;
    QQuickWindow window;
    std::vector<SwatchEntry> list;
    ColorSwatchPaletteView view;
    bool ok = false;
    SwatchSetting() {
        RegisterPageTypes(engine);
        for (int i = 0; i < 200; ++i) {
            list.push_back({QColor(i, 255 - i, (i * 7) % 256), QStringLiteral("default")});
        }
        auto link = std::make_shared<ColorPagesLink>();
        link->hasPalette = [] { return true; };
        link->swatches = [this] { return list; };
        link->swatchCount = [this] { return list.size(); };
        link->currentColor = [] { return std::optional<QColor>(QColor(1, 2, 3)); };
        link->addSwatch = [this](const QColor& c) {
            list.push_back({c, QStringLiteral("default")});
            return true;
        };
        view.SetLink(link);
        window.resize(400, 400);
        window.show();
        ok = view.InitializeComponent(engine);
        if (ok) {
            qobject_cast<QQuickItem*>(view.Content())->setParentItem(window.contentItem());
        }
    }
    // The tree goes before the page whose states it shows.
    ~SwatchSetting() { delete view.Content(); }
    SwatchSetting(const SwatchSetting&) = delete;
    SwatchSetting& operator=(const SwatchSetting&) = delete;
};

void BM_SwatchPopupOpensWith200Swatches(benchmark::State& state) {
    SwatchSetting setting;
    if (!setting.ok) {
        state.SkipWithError("the swatch view's QML did not load");
        return;
    }
    for (auto _ : state) {
        setting.list.resize(200);
        setting.view.NotifyUnloaded();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bench::FrameWatch(setting.window).RequestAndWait(2000);
        QElapsedTimer clock;
        clock.start();
        setting.view.NotifyLoaded();
        if (!bench::FrameWatch(setting.window).RequestAndWait(10000)) {
            state.SkipWithError("no frame came");
            return;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
    }
    // One add: the models made, and the other tiles' models left alone.
    ColorSwatchViewModel& model = *setting.view.DefaultColorSwatchViewModel();
    std::vector<QObject*> before;
    for (std::size_t i = 0; i < model.Count(); ++i) {
        before.push_back(model.At(i));
    }
    const auto made = model.findChildren<ColorSwatchModel*>(Qt::FindDirectChildrenOnly).size();
    setting.view.AddCurrentColor();
    std::size_t kept = 0;
    for (std::size_t i = 0; i + 1 < before.size(); ++i) {
        kept += model.At(i) == before[i] ? 1 : 0;
    }
    state.counters["models_made_by_add"] =
        static_cast<double>(model.findChildren<ColorSwatchModel*>(Qt::FindDirectChildrenOnly).size() - made);
    state.counters["tiles_kept_by_add"] = static_cast<double>(kept);
    state.counters["swatches"] = 200;
    state.counters["cores"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_SwatchPopupOpensWith200Swatches)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace tamborelle::pages
