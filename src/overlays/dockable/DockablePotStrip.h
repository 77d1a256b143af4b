// DockablePotStrip: the dockable element that shows a row (or column) of
// round pots and turns a contact on one into a gesture on it: the shared part
// of the colour wells and the paper swatch. The pots are laid out along the
// element's pixel frame (PotStrip.h); a press between two pots, or while a
// gesture runs, is swallowed; the pot under the last accepted press is the
// pressed pot the gestures act on. The subclass says what each pot shows,
// publishing a new picture whenever what it observes changes; the palette
// paints the pots into its own picture.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "overlays/dockable/DockableUIElement.h"
#include "overlays/dockable/MaterialsViewer.h"
#include "overlays/dockable/PotStrip.h"

namespace tamborelle {

// What one pot shows.
struct PotPicture {
    platform::Canvas2DColor fill{0.0f, 0.0f, 0.0f, 1.0f};  // straight
    std::shared_ptr<const PotPaperPicture> paper;          // instead of the fill
    bool marked = false;
};

class DockablePotStrip : public DockableUIElement {
  public:
    DockablePotStrip(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                     std::shared_ptr<MaterialsViewer> viewer, std::size_t potCount, bool paperPots);

    // Counters 1 and 0, hidden, not pressed; the subclass attaches, then
    // shows itself (Show).
    void ResetInteractionState() override;
    bool NeedsRedraw() const override;
    // A new picture at the new DPI.
    void LoadImages() override { Publish(); }
    void CurrentPageDidChange() override { Refresh(); }

    bool IsInteracting() const override;
    bool OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) override;
    void GetCellCount(bool horizontal, int& columns, int& rows) const override;
    bool GetToolTip(const DoublePoint& point, std::u16string& text, DoubleRect& area) const override;
    void OnPointerReleasedByGesture(const DoublePoint& position, std::uint32_t pointerId) override;
    void OnTapped(const platform::TappedEvent& e, std::uint32_t pointerId, bool duringPointerUp,
                  bool completing) override;
    void OnHolding(const platform::HoldingEvent& e, std::uint32_t pointerId, bool completing) override;
    void OnRightTapped(const platform::RightTappedEvent& e, std::uint32_t pointerId,
                       bool completing) override;
    void Draw(platform::Canvas2DPixelBuffer& target, const DoubleRect& cell,
              const DockableDrawColors& colors) override;

    // Publishes, then lays the owner palette out again.
    void Refresh();
    // Refresh, posted to the interface thread (once for any number of asks):
    // for the palettes' notifications, which may come under another lock.
    // Without an interface dispatcher it refreshes at once.
    void RefreshSoon();
    std::size_t PotCount() const { return potCount_; }
    // The pots over the element's pixel frame (interface thread).
    PotStripLayout CurrentLayout() const;
    std::size_t PressedPot() const { return pressedPot_; }
    // The pictures the palette paints from (any thread).
    std::shared_ptr<const std::vector<PotPicture>> Pictures() const { return pictures_.load(); }

  protected:
    // The pots' pictures; false keeps the last one (nothing is published).
    virtual bool BuildPictures(std::vector<PotPicture>& pictures) = 0;
    virtual std::u16string PotToolTip(std::size_t pot) const = 0;
    virtual void OnPotTap(std::uint32_t pointerId, const DoublePoint& position) = 0;
    virtual void OnPotMultiTap(std::uint32_t pointerId, const DoublePoint& position) {
        (void)pointerId;
        (void)position;
    }
    virtual void OnPotHoldStarted() {}
    virtual void OnPotRightTap() {}

    void Show();
    // Builds and hands over a new picture (interface thread only).
    void Publish();
    MaterialsViewer& Viewer() const { return *viewer_; }
    bool HasViewer() const { return viewer_ != nullptr; }

  private:
    std::shared_ptr<MaterialsViewer> viewer_;
    std::size_t potCount_;
    bool paperPots_;
    std::size_t pressedPot_ = 0;
    bool gestureInProgress_ = false;
    std::atomic<bool> refreshPosted_{false};
    std::atomic<std::shared_ptr<const std::vector<PotPicture>>> pictures_;
};

}  // namespace tamborelle
