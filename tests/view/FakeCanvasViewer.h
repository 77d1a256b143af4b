// A viewer for canvas view tests: settable readiness, positions and
// preferences, a record of the view-changed notices, and a queue standing in
// for the interface thread's dispatcher.
#pragma once

#include <functional>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "view/CanvasViewLinks.h"

namespace tamborelle::test {

class FakeCanvasViewer final : public CanvasViewViewerLink {
  public:
    bool JournalsNotReady() const override { return journalsNotReady; }
    bool StrokesHeld() const override { return strokesHeld; }
    bool AnyJournalLoaded() const override { return anyJournalLoaded; }
    void MakeJournalsReady() override {
        if (throwOnMakeReady) {
            throw std::runtime_error("not now");
        }
    }
    DoublePoint DialTransformOrigin() const override { return origin; }
    DoublePoint LastPenPagePosition() const override { return penPage; }
    DoublePoint LastPointerPosition() const override { return pointer; }
    bool BrushCursorVisible() const override { return brushCursorVisible; }
    void StopNavigatorAnimation() override { ++navigatorStops; }
    void NotifyConsumersViewChanged(int viewId) override { changedViews.push_back(viewId); }
    void PostToInterfaceThread(std::function<void()> work) override {
        std::lock_guard lock(mutex);
        posted.push_back(std::move(work));
    }

    // Runs what was posted (on the calling thread, as the dispatcher would).
    std::size_t RunPosted() {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard lock(mutex);
            work.swap(posted);
        }
        for (auto& w : work) {
            w();
        }
        return work.size();
    }

    bool journalsNotReady = false;
    bool strokesHeld = false;
    bool anyJournalLoaded = true;
    bool throwOnMakeReady = false;
    DoublePoint origin;
    DoublePoint penPage;
    DoublePoint pointer;
    bool brushCursorVisible = true;
    int navigatorStops = 0;
    std::vector<int> changedViews;
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
};

}  // namespace tamborelle::test
