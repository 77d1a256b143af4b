// Opening the brush editor in its popup host: from the host's opening to the
// window's first frame that shows it (manual time), with the program's eleven
// brush controls, its value pairs and the tip and paper lists of the
// registries. The first opening of the process (its QML made and compiled)
// is the counter cold_ms; the timed iterations are later openings, each after
// a close. open_kb is the resident memory the first opening added (the page's
// trees stay while the editor lives); cores the machine's core count.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <memory>
#include <thread>

#include "PageBenchSupport.h"
#include "brushes/PaintSpec.h"
#include "brushes/PaperTexture.h"
#include "brushes/TexturePalette.h"
#include "markup/ElementStates.h"
#include "pages/PageTypes.h"
#include "pages/brush/BaseBrushEditorPopup.h"

namespace tamborelle::pages {
namespace {

using bench::FrameWatch;

struct EditorInWindow {
    QGuiApplication& app = bench::BenchApp();  // before every Qt object
    QQmlEngine engine;
    std::shared_ptr<PaintSpec> preset = std::make_shared<PaintSpec>();
    std::shared_ptr<TexturePalette> palette = TexturePalette::Create();
    std::unique_ptr<BaseBrushEditorPopup> editor;
    markup::PopupHostState host{QStringLiteral("Host")};
    std::unique_ptr<QObject> window;

    EditorInWindow() {
        RegisterPageTypes(engine);
        PaperTexture::FillBuiltInPaperList();
        BrushEditorLink link;
        link.control.currentPreset = [this] { return preset; };
        link.control.paramsChanged = [] {};
        link.toolType = [] { return 1; };
        link.texturePalette = [this] { return palette; };
        link.windowHeight = [] { return 1000.0; };
        editor = std::make_unique<BaseBrushEditorPopup>(link);
        host.setPage(editor.get());
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Tamborelle.Markup
            Window {
                required property QtObject host
                width: 1600; height: 1000
                visible: true
                TPopupHost { el: host }
            })",
                          QUrl(QStringLiteral("qrc:/bench/BrushEditorHost.qml")));
        window.reset(component.createWithInitialProperties(
            {{QStringLiteral("host"), QVariant::fromValue<QObject*>(&host)}}));
    }
    QQuickWindow* Window() const { return qobject_cast<QQuickWindow*>(window.get()); }

    // Opens the host and waits for the frame that shows the editor; whether one came.
    bool OpenAndShow() {
        FrameWatch frame(*Window());
        host.setIsOpen(true);
        return frame.RequestAndWait(10000) && editor->IsShown();
    }
    void Close() {
        host.setIsOpen(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrameWatch(*Window()).RequestAndWait(2000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void BM_BrushEditorOpeningToFirstFrame(benchmark::State& state) {
    EditorInWindow setting;
    if (setting.Window() == nullptr) {
        state.SkipWithError("no window");
        return;
    }
    FrameWatch(*setting.Window()).RequestAndWait(2000);
    const long before = bench::ResidentKilobytes();
    QElapsedTimer cold;
    cold.start();
    if (!setting.OpenAndShow()) {
        state.SkipWithError("the editor did not show");
        return;
    }
    const double coldMs = static_cast<double>(cold.nsecsElapsed()) * 1e-6;
    const long opened = bench::ResidentKilobytes() - before;
    for (auto _ : state) {
        setting.Close();
        QElapsedTimer clock;
        clock.start();
        if (!setting.OpenAndShow()) {
            state.SkipWithError("the editor did not show again");
            return;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
    }
    setting.Close();
    state.counters["cold_ms"] = coldMs;
    state.counters["open_kb"] = static_cast<double>(opened);
    state.counters["cores"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_BrushEditorOpeningToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace tamborelle::pages
