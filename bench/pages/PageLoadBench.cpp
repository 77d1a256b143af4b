// Loading a page the size of the largest ones: 250 element states of ten
// kinds, each bound to its wrapper. Time to first frame: from the page's
// InitializeComponent to the window's first frame showing it (manual time).
// Memory: resident set growth per page while 20 such pages are loaded.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "PageBenchSupport.h"
#include "markup/ElementStates.h"
#include "markup/PageBase.h"
#include "markup/PageContent.h"

namespace tamborelle::markup {
namespace {

using bench::FrameWatch;
using bench::ResidentKilobytes;

constexpr int kElements = 250;

class SyntheticPage final : public PageBase {
    Q_OBJECT
  public:
    explicit SyntheticPage(const QUrl& markup) : PageBase(QStringLiteral("SyntheticPage"), nullptr, markup) {
        for (int i = 0; i < kElements; ++i) {
            const QString name = QStringLiteral("E%1").arg(i);
            switch (i % 10) {
                case 0:
                    Declare<SliderState>(i + 2, name)->setMaximum(100.0);
                    break;
                case 1:
                    Declare<NumberBoxState>(i + 2, name)->setValue(i);
                    break;
                case 2:
                    Declare<ToggleSwitchState>(i + 2, name);
                    break;
                case 3:
                    Declare<CheckBoxState>(i + 2, name)->setContent(name);
                    break;
                case 4:
                    Declare<ComboBoxState>(i + 2, name)->setItems({QStringLiteral("a"), QStringLiteral("b")});
                    break;
                case 5:
                    Declare<ButtonState>(i + 2, name)->setContent(name);
                    break;
                case 6:
                    Declare<TextState>(i + 2, name)->setText(name);
                    break;
                case 7:
                    Declare<TextBoxState>(i + 2, name)->setText(name);
                    break;
                case 8:
                    Declare<ImageState>(i + 2, name);
                    break;
                default:
                    Declare<ContainerState>(i + 2, name);
                    break;
            }
        }
    }
    // Taken off the window first, as its host does when it closes: the page's
    // tree then goes with the page instead of staying on screen (and in every
    // later frame) without it.
    ~SyntheticPage() override {
        if (auto* content = qobject_cast<QQuickItem*>(Content())) {
            content->setParentItem(nullptr);
        }
    }
    Q_INVOKABLE QObject* element(int index) const { return Element(index + 2); }
};

// The page's QML: a flow of the 250 wrappers.
QUrl WritePageQml(const QTemporaryDir& dir) {
    static const char* wrappers[] = {"TSlider", "TNumberBox", "TToggleSwitch", "TCheckBox", "TComboBox",
                                     "TButton", "TText",      "TTextBox",      "TImage",    "TContainer"};
    QString qml = QStringLiteral(
        "import QtQuick\nimport Tamborelle.Markup\nFlow {\n    required property QtObject page\n"
        "    width: 1800\n    spacing: 2\n");
    for (int i = 0; i < kElements; ++i) {
        qml +=
            QStringLiteral("    %1 { el: page.element(%2) }\n").arg(QLatin1String(wrappers[i % 10])).arg(i);
    }
    qml += QStringLiteral("}\n");
    const QString path = dir.filePath(QStringLiteral("SyntheticPage.qml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(qml.toUtf8()) < 0) {
        return {};
    }
    return QUrl::fromLocalFile(path);
}

struct Shown {
    std::unique_ptr<SyntheticPage> page;
    bool ok = false;
    double createSeconds = 0.0;  // of that, making the element tree
};

// Loads one page into the window and waits for the frame that shows it.
Shown LoadAndShow(QQmlEngine& engine, QQuickWindow& window, const QUrl& url) {
    Shown shown{std::make_unique<SyntheticPage>(url)};
    FrameWatch frame(window);
    QElapsedTimer create;
    create.start();
    const bool loaded = shown.page->InitializeComponent(engine);
    shown.createSeconds = static_cast<double>(create.nsecsElapsed()) * 1e-9;
    if (!loaded) {
        std::fprintf(stderr, "%s\n", qPrintable(shown.page->LoadErrors()));
        return shown;
    }
    auto* content = qobject_cast<QQuickItem*>(shown.page->Content());
    content->setParentItem(window.contentItem());
    shown.page->NotifyLoaded();
    shown.ok = frame.RequestAndWait(10000);
    return shown;
}

// Lets the page of the previous round go before the next is timed: its items'
// deferred deletion and the frame that takes them off the screen are that
// page's cost, not the next one's.
void SettleWindow(QQuickWindow& window) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FrameWatch(window).RequestAndWait(2000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Setting {
    QGuiApplication& app = bench::BenchApp();  // before every Qt object
    QTemporaryDir dir;
    QUrl url;
    QQmlEngine engine;
    QQuickWindow window;
    Setting() {
        RegisterQmlTypes(engine);
        url = WritePageQml(dir);
        window.resize(1800, 1000);
        window.show();
    }
};

void BM_PageLoadToFirstFrame(benchmark::State& state) {
    Setting setting;
    // One page loaded before timing: the wrappers' QML compiles once per process.
    LoadAndShow(setting.engine, setting.window, setting.url);
    double createMs = 0.0;
    int count = 0;
    for (auto _ : state) {
        SettleWindow(setting.window);
        QElapsedTimer clock;
        clock.start();
        Shown shown = LoadAndShow(setting.engine, setting.window, setting.url);
        const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
        if (!shown.ok) {
            state.SkipWithError("the page did not load or no frame came");
            return;
        }
        state.SetIterationTime(seconds);
        createMs += shown.createSeconds * 1e3;
        ++count;
    }
    state.counters["create_ms"] = count > 0 ? createMs / count : 0.0;
    state.counters["elements"] = kElements;
    state.counters["cores"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_PageLoadToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MemoryPerLoadedPage(benchmark::State& state) {
    Setting setting;
    LoadAndShow(setting.engine, setting.window, setting.url);
    constexpr int kPages = 20;
    double perPage = 0.0;
    for (auto _ : state) {
        const long before = ResidentKilobytes();
        std::vector<Shown> pages;
        for (int i = 0; i < kPages; ++i) {
            pages.push_back(LoadAndShow(setting.engine, setting.window, setting.url));
        }
        perPage = static_cast<double>(ResidentKilobytes() - before) / kPages;
    }
    state.counters["KiB_per_page"] = perPage;
    state.counters["cores"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_MemoryPerLoadedPage)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tamborelle::markup

#include "PageLoadBench.moc"
