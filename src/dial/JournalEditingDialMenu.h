// The dial's menu while a page is edited: six items in the order HSB, RGB,
// Brush, Navigation, Undo, Stabilization, Navigation current after each
// install. The Brush item edits the current preset through the brush ring;
// the other items' consumers and rings come later and until then answer the
// dial and show nothing. Towards the viewer the menu is the rings' owner: it
// draws the current item's ring, steps every ring's frame, finds the ring
// under a press, hides rings a stroke comes near and brings them back after.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "dial/BrushRadialMenuOverlay.h"
#include "dial/ColorAndCanvasDialItems.h"
#include "dial/RadialDialMenu.h"
#include "dial/RingDialEventConsumer.h"
#include "dial/SmoothingRadialMenuOverlay.h"
#include "dial/UndoRadialMenuOverlay.h"
#include "dial/UndoSmoothingDialConsumers.h"

namespace tamborelle {

class JournalViewer;

// An item whose consumer comes with a later issue: it takes the dial's
// events (answers handled) and has no ring.
class PendingRingDialEventConsumer final : public RadialDialEventConsumer {
  public:
    bool OnRotationChanged(double, bool, platform::HapticsController*) override { return true; }
    bool OnRotationChangedWithContact(double, bool, const DoublePoint&, const DoublePoint&, const DoubleRect&,
                                      platform::HapticsController*) override {
        return true;
    }
};

// The Brush item: each rotation event steps the ring's current parameter once
// (the tip angle the other way; the diameter by 0.25 while painting), a click
// moves to the next parameter the tool supports, and the ring follows the
// on-screen dial while it rests on the canvas.
class BrushPresetRadialDialEventConsumer final : public RingDialEventConsumer {
  public:
    BrushPresetRadialDialEventConsumer(std::weak_ptr<JournalViewer> viewer,
                                       std::shared_ptr<BrushRadialMenuOverlay> ring)
        : RingDialEventConsumer(std::move(viewer), ring), brushRing_(std::move(ring)) {}

    bool OnButtonClicked() override;
    void RefreshRingVisibility() override;
    bool OnRotationChanged(double delta, bool buttonPressed, platform::HapticsController*) override;
    bool OnRotationChangedWithContact(double delta, bool buttonPressed, const DoublePoint& position,
                                      const DoublePoint& movement, const DoubleRect& bounds,
                                      platform::HapticsController* haptics) override;
    void OnScreenContactStarted(const DoublePoint& position, const DoubleRect& bounds) override;
    void OnScreenContactContinued(const DoublePoint& position, const DoublePoint& movement,
                                  const DoubleRect& bounds) override;
    void OnScreenContactEnded() override;
    void OnSelected() override;
    void OnControlAcquired(bool contact, const DoublePoint& position, const DoublePoint& movement,
                           const DoubleRect& bounds) override;
    void OnControlLost() override;

    // The step one rotation event of delta makes to the current parameter.
    float StepFor(double delta) const;

  private:
    bool HasPreset() const;
    void SyncAnchor();
    // The contact told and, without a preset, the ring hidden; true when there is a preset.
    bool ContactWithPreset(const DoublePoint& position, const DoubleRect& bounds);
    void ApplySizePreviewRule();

    std::shared_ptr<BrushRadialMenuOverlay> brushRing_;
    bool busy_ = false;
};

class JournalEditingDialMenu final : public RadialDialMenu {
  public:
    static constexpr std::int32_t kHSBItem = 0;
    static constexpr std::int32_t kRGBItem = 1;
    static constexpr std::int32_t kBrushItem = 2;
    static constexpr std::int32_t kNavigationItem = 3;
    static constexpr std::int32_t kUndoItem = 4;
    static constexpr std::int32_t kStabilizationItem = 5;

    // Makes and builds the menu and stores it into the page-editing conduit.
    static std::shared_ptr<JournalEditingDialMenu> Create(const std::shared_ptr<JournalViewer>& viewer,
                                                          platform::PlatformDialController& controller,
                                                          std::shared_ptr<GPUResources> hub);

    const std::shared_ptr<BrushRadialMenuOverlay>& BrushRing() const { return brushRing_; }
    const ColorAndCanvasDialItems& ColorAndCanvas() const { return colorAndCanvas_; }
    const std::shared_ptr<UndoRadialMenuOverlay>& UndoRing() const { return undoRing_; }
    const std::shared_ptr<SmoothingRadialMenuOverlay>& SmoothingRing() const { return smoothingRing_; }
    const std::shared_ptr<UndoRedoRadialDialEventConsumer>& UndoConsumer() const { return undoConsumer_; }
    // Whether the item's ring is the current item's and shows.
    bool IsItemRingShowing(std::int32_t index) const;
    // Every ring the menu has, in the forwarding order.
    std::vector<std::shared_ptr<RadialRingOverlay>> Rings() const;
    std::shared_ptr<RadialRingOverlay> CurrentRing() const;
    bool IsBrushRingShowing() const;
    // The brush ring's parameter while it shows, else 12.
    int GetSelectedBrushParameter() const;
    void ShowBrushRing();
    // Selects the item unless its ring already shows (later rings: no ring).
    void ShowItem(std::int32_t index);
    void DismissRings();
    bool DismissShownRings() override;
    void MoveOtherRings(const DoublePoint& centreDips, const RadialRingOverlay* sender);
    void PlaceRings(const DoublePoint& point, double size, const RadialRingOverlay* sender);
    // Calls fn on every ring; one ring's failure is that ring's alone.
    void ForEachRing(const std::function<void(RadialRingOverlay&)>& fn) const;

    // ---- ViewerDialMenu ----
    void NoteDialActivity(bool fromMenuInvoke, bool buttonPressed) override;
    void SelectBrushRingItem(int item) override;
    // A pointer event: the origin marker follows the navigation ring's mode
    // and whether the viewer wants it shown now (a tool at work hides it).
    void UpdateTransformOrigin() override;
    // The navigation, undo and smoothing rings lay out again (the colour and
    // brush rings show nothing of the view), and the marker follows the page.
    void OnMirrorViewChanged() override;
    void Render(GPUContext& context) override;
    std::optional<DoubleRect> RingChangedPixels() override;
    void StepAnimation() override;
    std::shared_ptr<ViewOverlay> RingOverlayForPress(const PointerSample& sample) const override;
    std::shared_ptr<ViewOverlay> RingOverlayAtPoint(const DoublePoint& point) const override;
    void HideRingsUnderStroke(const DoublePoint& point) override;
    void RestoreRingsAfterStroke() override;
    void OnToolChanged() override;
    void NotifyRings(void (ViewOverlay::*notice)()) override;
    void ReleaseRingDeviceResources() override;
    void RingsDisplayChanged() override;
    void OnIconStatesChanged() override;

  private:
    JournalEditingDialMenu() = default;
    void BuildMenu(const std::shared_ptr<JournalViewer>& viewer, platform::PlatformDialController& controller,
                   std::shared_ptr<GPUResources> hub);
    bool HasPage() const;

    std::weak_ptr<JournalViewer> viewer_;
    std::shared_ptr<BrushRadialMenuOverlay> brushRing_;
    ColorAndCanvasDialItems colorAndCanvas_;
    std::shared_ptr<UndoRadialMenuOverlay> undoRing_;
    std::shared_ptr<SmoothingRadialMenuOverlay> smoothingRing_;
    std::shared_ptr<UndoRedoRadialDialEventConsumer> undoConsumer_;
};

}  // namespace tamborelle
