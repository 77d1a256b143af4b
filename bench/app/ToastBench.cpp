// 100 toasts posted at once from pool threads, as a batch of background
// imports reports: how long the interface thread is kept from other work (the
// longest gap between the ticks of a 1 ms timer while the toasts are shown),
// with no session bus, so each toast lands in the window's strip as it does
// on a desktop without a notification server.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

#include "app/ShellNotices.h"
#include "app/ShellState.h"
#include "platform/app/ToastPoster.h"
#include "platform/quick/QtDispatcher.h"
#include "platform/threading/ThreadPool.h"

namespace tamborelle {
namespace {

QCoreApplication& Application() {
    static int argc = 1;
    static char name[] = "app_bench";
    static char* argv[] = {name, nullptr};
    static auto* app = new QCoreApplication(argc, argv);
    return *app;
}

void BM_HundredToastsFromPoolThreads(benchmark::State& state) {
    Application();
    const auto dispatcher = std::make_shared<platform::QtDispatcher>();
    platform::ScopedInterfaceDispatcher installed(dispatcher);
    ShellState shell;
    std::atomic<int> shown{0};
    const auto poster = platform::ToastPoster::Create(QDBusConnection(QStringLiteral("no bus")), {},
                                                      [&](const QString& title, const QString& message) {
                                                          shell.ShowNotice(title, message);
                                                          ++shown;
                                                      });
    const auto notices = std::make_shared<ShellNotices>(poster);
    // The notices' stderr lines are not what is measured.
    [[maybe_unused]] std::FILE* quiet = std::freopen("/dev/null", "w", stderr);
    double longest = 0.0;
    for (auto _ : state) {
        shown = 0;
        for (int i = 0; i < 100; ++i) {
            platform::ThreadPool::System().Post(
                [notices] { notices->ThreadSafeDisplayToast(u"Success", u"Paper Texture Imported"); });
        }
        QElapsedTimer sinceTick;
        sinceTick.start();
        double worst = 0.0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            worst = std::max(worst, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        tick.start();
        while (shown.load() < 100) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // The tick after the last toast closes the last gap.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = std::max(longest, worst);
    }
    notices->Detach();
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_HundredToastsFromPoolThreads)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace tamborelle
