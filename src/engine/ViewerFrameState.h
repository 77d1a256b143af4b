// What the journal viewer's frame composition shares between the interface
// thread and the render thread: the three dial menus (page editing, journal
// picking, page turning), kept for the interface thread and published for the
// render thread; whether a frame was drawn; the once-only first-frame
// callback; and the one-at-a-time request of the journals' readiness pass.
// The viewer owns it.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

#include "core/system/PublishedPointer.h"
#include "engine/ViewerDialMenu.h"

namespace tamborelle {

class ViewerFrameState {
  public:
    using DialMenuArray = std::array<std::shared_ptr<ViewerDialMenu>, 3>;

    // Interface thread.
    const DialMenuArray& DialMenus() const { return dialMenus_; }
    void SetDialMenus(DialMenuArray menus);
    // Render thread: menu index as the render thread last saw it published.
    std::shared_ptr<ViewerDialMenu> RenderDialMenu(std::size_t index) const {
        return renderDialMenus_.at(index).load();
    }
    void StepDialAnimations() const;

    // Set before the first frame (interface thread, at start-up).
    void SetFirstFrameCallback(std::function<void()> callback) { firstFrameCallback_ = std::move(callback); }
    void MarkFrameDrawn() { firstFrameDrawn_.store(true); }
    bool FirstFrameDrawn() const { return firstFrameDrawn_.load(); }
    // The frame showed the page (or the journals settled without one): the
    // first-frame callback runs, once.
    void DismissSplashOnce();

    // Whether this frame may post the readiness pass (none is waiting); the
    // pass calls ReadinessPassStarted when it runs.
    bool TakeReadinessPost() { return !readinessPosted_.exchange(true); }
    void ReadinessPassStarted() { readinessPosted_.store(false); }

  private:
    DialMenuArray dialMenus_;
    std::array<PublishedPointer<ViewerDialMenu>, 3> renderDialMenus_;
    std::atomic<bool> firstFrameDrawn_{false};
    std::atomic<bool> splashDismissed_{false};
    std::atomic<bool> readinessPosted_{false};
    std::function<void()> firstFrameCallback_;
};

}  // namespace tamborelle
