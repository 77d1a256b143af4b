// The Gopher's cost to its caller: a member called on the interface thread
// (the action runs at once: here the swatch popup's toggle on the main page)
// and from other threads while the interface thread is busy elsewhere (the
// call only posts: one handler made and queued; nothing waits for the
// interface thread, whose queue is drained between runs).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/JournalViewerGopher.h"
#include "app/MainPage.h"
#include "gpu/GPUResources.h"
#include "platform/threading/TestDispatcher.h"

namespace tamborelle {
namespace {

struct Shell {
    std::shared_ptr<platform::TestDispatcher> dispatcher = std::make_shared<platform::TestDispatcher>();
    std::shared_ptr<GPUResources> hub = std::make_shared<GPUResources>();
    std::shared_ptr<JournalViewerGopher> gopher =
        JournalViewerGopher::Create(nullptr, nullptr, hub, dispatcher, false);
    markup::PageBase swatches{QStringLiteral("Swatches")};
    MainPage page;
    Shell() {
        PlacementReadings readings;
        readings.windowWidth = [] { return 1920.0f; };
        readings.windowHeight = [] { return 1080.0f; };
        page.SetPlacementReadings(readings);
        page.InstallPage(Host::ColorSwatches, &swatches);
    }
};

void BM_GopherOnTheInterfaceThread(benchmark::State& state) {
    // Made on this thread: it is the interface thread.
    Shell shell;
    for (auto _ : state) {
        shell.gopher->ShowColorSwatchPopup();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GopherOnTheInterfaceThread);

Shell& SharedShell() {
    static Shell* shell = new Shell();
    return *shell;
}

void BM_GopherFromOtherThreads(benchmark::State& state) {
    Shell& shell = SharedShell();
    for (auto _ : state) {
        shell.gopher->ShowColorSwatchPopup();
    }
    state.SetItemsProcessed(state.iterations());
    // After the timed loop: the interface thread's turn.
    if (state.thread_index() == 0) {
        shell.dispatcher->RunPending();
    }
}

}  // namespace
}  // namespace tamborelle

// The shared shell is made on the main thread before the runs, so that every
// benchmark thread is another thread; the iterations bound the queue.
static const bool kMade = (tamborelle::SharedShell(), true);
BENCHMARK(tamborelle::BM_GopherFromOtherThreads)->Threads(1)->Threads(4)->Iterations(200000);
