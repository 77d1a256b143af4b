// The Navigation item of the page-editing dial: turning zooms the main canvas
// view about the user-placed origin (0.02 per degree) or, after a click,
// turns it, snapping within a degree of the right angles; clicks alternate.
// Turns smaller than a degree are gathered until they make one, so the snap
// never holds the angle. The navigation ring shows the zoom and rotation; the
// origin marker shows with it while the viewer wants the origin shown.
#pragma once

#include <memory>

#include "dial/RingDialEventConsumer.h"
#include "dial/ScaleRotateRadialMenuOverlay.h"

namespace tamborelle {

class CanvasOriginHost;
class JournalViewer;

class CanvasRotaterRadialDialEventConsumer final : public RingDialEventConsumer {
  public:
    CanvasRotaterRadialDialEventConsumer(std::weak_ptr<JournalViewer> viewer,
                                         std::shared_ptr<ScaleRotateRadialMenuOverlay> ring,
                                         std::shared_ptr<ViewOverlay> origin,
                                         std::shared_ptr<CanvasOriginHost> originHost);

    bool OnButtonClicked() override;
    bool OnButtonHolding() override;
    void RefreshRingVisibility() override;
    bool OnRotationChanged(double delta, bool buttonPressed, platform::HapticsController*) override;
    bool OnRotationChangedWithContact(double delta, bool buttonPressed, const DoublePoint& position,
                                      const DoublePoint& movement, const DoubleRect& bounds,
                                      platform::HapticsController* haptics) override;
    void OnScreenContactStarted(const DoublePoint& position, const DoubleRect& bounds) override;
    void OnScreenContactContinued(const DoublePoint& position, const DoublePoint& movement,
                                  const DoubleRect& bounds) override;
    void OnSelected() override;
    void OnControlAcquired(bool contact, const DoublePoint& position, const DoublePoint& movement,
                           const DoubleRect& bounds) override;
    void OnControlLost() override;

    // Shows the origin marker while the ring shows and the viewer wants it.
    void ApplyOriginVisibility();
    // The same, and a shown marker moved to where the origin is now (after
    // the canvas-origin menu put it back on the page's centre).
    void UpdateOrigin();

  private:
    void ShowRing(bool onScreen);

    std::shared_ptr<ScaleRotateRadialMenuOverlay> navigationRing_;
    std::shared_ptr<ViewOverlay> origin_;
    std::shared_ptr<CanvasOriginHost> originHost_;
    bool originPrepared_ = false;
    DoublePoint originLaidOutAt_;
    // The part of a degree not yet applied.
    double pending_ = 0.0;
};

}  // namespace tamborelle
