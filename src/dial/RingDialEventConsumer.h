// What the consumers of the items that show a ring share: the ring anchored
// round the on-screen dial while it rests on the canvas and free otherwise,
// shown when the dial's button is held, hidden when the item stops being
// current, the dial's automatic haptics off for the selection.
#pragma once

#include <memory>

#include "dial/RadialDialEventConsumer.h"
#include "dial/RadialRingOverlay.h"

namespace tamborelle {

class JournalViewer;

// May a ring show: resting on the screen once the dial was used; off the
// screen also unless the rings were dismissed.
bool DialRingMayShow(bool onScreen);

class RingDialEventConsumer : public RadialDialEventConsumer {
  public:
    void UpdateContact(bool inContact, const DoublePoint& position, const DoubleRect& bounds) override;
    bool OnButtonHolding() override;
    void OnScreenContactEnded() override;
    void OnControlLost() override;
    void PrepareForSelection() override;
    std::shared_ptr<ViewOverlay> GetRingOverlay() const override { return ring_; }

  protected:
    RingDialEventConsumer(std::weak_ptr<JournalViewer> viewer, std::shared_ptr<RadialRingOverlay> ring)
        : viewer_(std::move(viewer)), ring_(std::move(ring)) {}
    // The ring round the dial resting at position.
    void PlaceOnDial(const DoublePoint& position, const DoubleRect& bounds);
    // The contact told, the ring anchored round the dial and shown (an item's
    // on-screen start and move).
    void ShowOnDial(const DoublePoint& position, const DoubleRect& bounds);

    std::weak_ptr<JournalViewer> viewer_;
    std::shared_ptr<RadialRingOverlay> ring_;
};

}  // namespace tamborelle
