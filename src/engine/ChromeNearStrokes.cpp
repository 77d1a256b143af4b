/*
 * Moves the bars, control overlays and popups aside when a stroke sample comes near, and returns
 * them after the stroke. The hidden-for-stroke flag on the bars links the two halves: the first
 * near sample sets it, later samples are held back by it, and the restore acts on it and clears
 * it. The bars travel by an animator whose steps arrive in SetChromeFadeFraction, while popups are
 * tested one by one and switch at once.
 */
#include "engine/ChromeNearStrokes.h"

#include <mutex>

namespace tamborelle {

namespace {

// A slide whose share of the way is nothing still ends on its first step.
constexpr double kShortestSlideSeconds = 0.0001;

}  // namespace

template <typename F>
void ChromeNearStrokes::ForEachBar(F&& f) const {
    // Takes the addresses of the pointers, so no shared ownership is copied, and passes over empty
    // bars.
    for (const auto* bar : {&parts_.appBar, &parts_.editingBar, &parts_.materialsPalette}) {
        if (*bar) {
            f(**bar);
        }
    }
}

// One bar can answer for the rest because the flag is changed on all present bars together.
bool ChromeNearStrokes::ChromeHiddenForStroke() const {
    const auto& bar = parts_.appBar ? parts_.appBar : parts_.editingBar;
    return bar && bar->HiddenForStroke();
}

bool ChromeNearStrokes::NearAnyBar(const DoublePoint& point) const {
    if (parts_.appBar && parts_.appBar->IsNear(point)) {
        return true;
    }
    if (parts_.editingBar && parts_.editingBar->IsNear(point)) {
        return true;
    }
    // Without a materialsHidden function the palette counts as not put away.
    const bool materialsAway = parts_.materialsHidden && parts_.materialsHidden();
    return !materialsAway && parts_.materialsPalette && parts_.materialsPalette->IsNear(point);
}

void ChromeNearStrokes::HideForStrokeSample(const DoublePoint& point) {
    // Once the chrome is on its way out the later samples of the stroke leave
    // it alone: no lock, no new slide.
    if (!ChromeHiddenForStroke() && NearAnyBar(point)) {
        HideChrome();
    }
    // Popups are tested on every sample, even with the bars already gone, since a stroke may reach
    // them later.
    HidePopupNear(parts_.colorPicker, point);
    HidePopupNear(parts_.strokePreview, point);
    Call(parts_.dimCanvasOverlays);
}

void ChromeNearStrokes::HideChrome() {
    // Owns nothing when there is no mutex; otherwise it is held to the end of the method, so the
    // animator and redraw callbacks run under it.
    std::unique_lock<GPUDeviceMutex> lock;
    if (parts_.gpuMutex) {
        lock = std::unique_lock(*parts_.gpuMutex);
    }
    ForEachBar([](ChromeBar& bar) {
        bar.SetSliding(true);
        bar.SetHiddenForStroke(true);
    });
    for (const auto& overlay : parts_.controlOverlays) {
        if (overlay && overlay->Visible()) {
            overlay->HideForStroke();
        }
    }
    // Starting from the bar's present fraction avoids a jump when a stroke interrupts a returning
    // slide.
    StartSlide(false, parts_.editingBar ? parts_.editingBar->RevealFraction() : 1.0f);
    Call(parts_.requestRedraw);
}

void ChromeNearStrokes::StartSlide(bool show, float from) {
    if (!parts_.setChromeAnimator) {
        return;
    }
    auto slider = MakeToolBarSlider(parts_.animatorTarget, show, from, parts_.clock);
    // The slide covers only the part of the way still to go.
    const double share = show ? 1.0 - double{from} : double{from};
    const double seconds = ToolBarSlider::kDuration * share;
    slider->SetDuration(seconds > 0.0 ? seconds : kShortestSlideSeconds);
    parts_.setChromeAnimator(std::move(slider));
}

void ChromeNearStrokes::HidePopupNear(ChromePopup& popup, const DoublePoint& point) {
    // A popup is near where its halo is.
    const bool near =
        popup.overlay && (popup.overlay->IsNear(point) || (popup.halo && popup.halo->IsNear(point)));
    // near implies that the overlay exists, which makes the second test valid. A popup in use
    // stays where it is.
    if (!near || popup.overlay->IsInteracting()) {
        return;
    }
    popup.overlay->HideForStroke();
    if (popup.halo) {
        popup.halo->SetVisible(false);
    }
}

void ChromeNearStrokes::RestorePopup(ChromePopup& popup) {
    // A popup that is invisible for some other reason lacks the flag and stays closed.
    if (!popup.overlay || popup.overlay->Visible() || !popup.overlay->HiddenForStroke()) {
        return;
    }
    popup.overlay->RestoreAfterStroke();
    if (popup.halo) {
        popup.halo->SetVisible(true);
    }
}

void ChromeNearStrokes::RestoreAfterStroke() {
    if (parts_.editingBar && parts_.editingBar->HiddenForStroke()) {
        std::unique_lock<GPUDeviceMutex> lock;
        if (parts_.gpuMutex) {
            lock = std::unique_lock(*parts_.gpuMutex);
        }
        // The flag is cleared as the return begins, not when it ends, so a new stroke can hide the
        // bars again midway.
        ForEachBar([](ChromeBar& bar) {
            bar.Show();
            bar.SetSliding(true);
            bar.SetHiddenForStroke(false);
        });
        StartSlide(true, parts_.editingBar->RevealFraction());
        Call(parts_.requestRedraw);
    }
    if (!(parts_.isMainPagePopupOpen && parts_.isMainPagePopupOpen())) {
        Call(parts_.updateChromeTabLayout);
    }
    // Outside the block above, as a popup may have been hidden while the bars stayed.
    RestorePopup(parts_.colorPicker);
    Call(parts_.updateSpeechLayout);
    RestorePopup(parts_.strokePreview);
    Call(parts_.undimCanvasOverlays);
}

void ChromeNearStrokes::SetChromeFadeFraction(float fraction, bool fadingIn, bool finished) {
    ForEachBar([&](ChromeBar& bar) {
        bar.SetSliding(true);
        bar.SetRevealFraction(fraction, fadingIn, finished);
    });
    if (finished) {
        // The control overlays come back only when the chrome is all the way in.
        if (fraction == 1.0f && fadingIn) {
            for (const auto& overlay : parts_.controlOverlays) {
                if (overlay) {
                    overlay->RestoreAfterStroke();
                }
            }
        }
        ForEachBar([](ChromeBar& bar) { bar.SetSliding(false); });
        Call(parts_.refreshChromeTab);
        Call(parts_.chromeDidReappear);
    }
    Call(parts_.requestRedraw);
}

}  // namespace tamborelle
