/*
 * Menus go into the interface thread's array and are then published slot by slot for the render
 * thread, which steps them; an atomic flag limits the first-frame callback to one run.
 */
#include "engine/ViewerFrameState.h"

namespace tamborelle {

void ViewerFrameState::SetDialMenus(DialMenuArray menus) {
    dialMenus_ = std::move(menus);
    for (std::size_t i = 0; i < dialMenus_.size(); ++i) {
        renderDialMenus_[i].store(dialMenus_[i]);
    }
}

void ViewerFrameState::StepDialAnimations() const {
    for (const auto& menu : renderDialMenus_) {
        if (const auto m = menu.load()) {
            m->StepAnimation();
        }
    }
}

void ViewerFrameState::DismissSplashOnce() {
    // The first call uses up the flag even when no callback is set, so the callback must be in
    // place before it.
    if (!splashDismissed_.exchange(true) && firstFrameCallback_) {
        firstFrameCallback_();
    }
}

}  // namespace tamborelle
