// What one item of a dial menu does while it is current: the base every item's
// consumer derives from. The base stores the contact it is told, answers true
// to clicks and holds and does nothing else; it has no ring overlay.
#pragma once

#include <memory>

#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"

namespace tamborelle {

class ViewOverlay;

namespace platform {
class HapticsController;
class PlatformDialController;
}  // namespace platform

class RadialDialEventConsumer {
  public:
    virtual ~RadialDialEventConsumer() = default;

    virtual void UpdateContact(bool inContact, const DoublePoint& position, const DoubleRect& bounds);
    virtual bool OnButtonClicked() { return true; }
    virtual bool OnButtonHolding() { return true; }
    // Shows or hides the consumer's ring by the dial's state; nothing without a ring.
    virtual void RefreshRingVisibility() {}
    virtual bool OnRotationChanged(double /*delta*/, bool /*buttonPressed*/, platform::HapticsController*) {
        return false;
    }
    virtual bool OnRotationChangedWithContact(double /*delta*/, bool /*buttonPressed*/, const DoublePoint&,
                                              const DoublePoint& /*movement*/, const DoubleRect&,
                                              platform::HapticsController*) {
        return false;
    }
    virtual void OnScreenContactStarted(const DoublePoint&, const DoubleRect&) {}
    virtual void OnScreenContactContinued(const DoublePoint&, const DoublePoint& /*movement*/,
                                          const DoubleRect&) {}
    virtual void OnScreenContactEnded() {}
    // The item became current.
    virtual void OnSelected() { current_ = true; }
    virtual void OnControlAcquired(bool /*contact*/, const DoublePoint&, const DoublePoint& /*movement*/,
                                   const DoubleRect&) {}
    // The item is no longer current.
    virtual void OnControlLost() { current_ = false; }
    virtual void PrepareForSelection() {}
    virtual std::shared_ptr<ViewOverlay> GetRingOverlay() const { return nullptr; }

    void SetController(platform::PlatformDialController* controller) { controller_ = controller; }
    platform::PlatformDialController* Controller() const { return controller_; }
    bool IsCurrent() const { return current_; }
    bool InContact() const { return inContact_; }
    const DoublePoint& ContactPosition() const { return contactPosition_; }
    const DoubleRect& ContactBounds() const { return contactBounds_; }

  private:
    platform::PlatformDialController* controller_ = nullptr;
    bool current_ = false;
    bool inContact_ = false;
    DoublePoint contactPosition_;
    DoubleRect contactBounds_;
};

}  // namespace tamborelle
