// Slides the chrome out of the way of a stroke painted close to it, and brings
// it back when the stroke ends. The brush consumers report every sample; the
// chrome is hidden once per stroke (the first sample that comes near it), so
// the GPU mutex the render loop draws under is taken once per stroke, not once
// per sample, and the slide is not restarted by every sample.
//
// The sliding bars (app bar, editing bar, materials palette) are the overlays'
// concern; they implement ChromeBar. The control overlays, the colour picker
// and the stroke preview are plain view overlays.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/geometry/DoublePoint.h"
#include "gpu/GPUDeviceMutex.h"
#include "view/JournalAnimator.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

// One sliding bar of the chrome. The render loop reads the sliding flag and the
// reveal fraction while it draws, so the setters are called under the GPU mutex
// or from the chrome animator's steps.
class ChromeBar {
  public:
    virtual ~ChromeBar() = default;
    // Visible and the point within its frame grown by ViewOverlay::kNearMargin.
    virtual bool IsNear(const DoublePoint& point) const = 0;
    virtual bool HiddenForStroke() const = 0;
    virtual void SetHiddenForStroke(bool hidden) = 0;
    virtual void SetSliding(bool sliding) = 0;
    // 0 hidden to 1 shown.
    virtual float RevealFraction() const = 0;
    virtual void SetRevealFraction(float fraction, bool fadingIn, bool finished) = 0;
    virtual void Show() = 0;
};

// An overlay with its halo that hides itself for a stroke drawn near it.
struct ChromePopup {
    std::shared_ptr<ViewOverlay> overlay;
    std::shared_ptr<ViewOverlay> halo;  // may be empty
};

struct ChromeNearStrokesParts {
    GPUDeviceMutex* gpuMutex = nullptr;
    std::shared_ptr<ChromeBar> appBar;
    std::shared_ptr<ChromeBar> editingBar;
    std::shared_ptr<ChromeBar> materialsPalette;  // may be empty
    // The app bar has put the materials palette away; it is then not asked.
    std::function<bool()> materialsHidden;
    // In the order the stroke hides them.
    std::vector<std::shared_ptr<ViewOverlay>> controlOverlays;
    ChromePopup colorPicker;
    ChromePopup strokePreview;

    // The chrome animator: what its steps drive, its clock, and where the
    // viewer keeps the one current animator.
    std::shared_ptr<JournalAnimatorViewerLink> animatorTarget;
    AnimationClock clock;
    std::function<void(std::shared_ptr<JournalAnimator>)> setChromeAnimator;
    std::function<void()> requestRedraw;

    // Canvas views dim their canvas overlays while a stroke is painted.
    std::function<void()> dimCanvasOverlays;
    std::function<void()> undimCanvasOverlays;
    // After a stroke: the chrome tab's layout when no popup of the main page is
    // open, and the speech visualizer's layout.
    std::function<bool()> isMainPagePopupOpen;
    std::function<void()> updateChromeTabLayout;
    std::function<void()> updateSpeechLayout;
    // When a slide ends: the chrome tab refreshes and the chrome overlays (and
    // the page-editing dial menu) hear that the chrome is back.
    std::function<void()> refreshChromeTab;
    std::function<void()> chromeDidReappear;
};

class ChromeNearStrokes {
  public:
    explicit ChromeNearStrokes(ChromeNearStrokesParts parts) : parts_(std::move(parts)) {}

    // A stroke sample at a view point. The caller checks page editing and the
    // user's "stroke proximity hides the interface" setting.
    void HideForStrokeSample(const DoublePoint& point);
    // The stroke ended; the caller checks page editing.
    void RestoreAfterStroke();
    // One step of the chrome animator.
    void SetChromeFadeFraction(float fraction, bool fadingIn, bool finished);

    // The chrome is slid away (or sliding away) for the stroke.
    bool ChromeHiddenForStroke() const;

  private:
    bool NearAnyBar(const DoublePoint& point) const;
    void HideChrome();
    void StartSlide(bool show, float from);
    void HidePopupNear(ChromePopup& popup, const DoublePoint& point);
    static void RestorePopup(ChromePopup& popup);
    template <typename F>
    void ForEachBar(F&& f) const;
    static void Call(const std::function<void()>& f) {
        if (f) {
            f();
        }
    }

    ChromeNearStrokesParts parts_;
};

}  // namespace tamborelle
