// The one way back from the rings (and later their navigator palettes and
// speed-dial icons) to the page-editing dial menu, without holding it: one
// process-wide object, made before the menus, which the menu's Create stores
// itself into. The queries answer false while the asked ring is not the
// current item's or is hidden.
#pragma once

#include <memory>

#include "core/geometry/DoublePoint.h"

namespace tamborelle {

class JournalEditingDialMenu;
class RadialRingOverlay;

class RadialPageEditingMenuConduit {
  public:
    virtual ~RadialPageEditingMenuConduit() = default;
    virtual bool IsHSBRingShowing() const = 0;
    virtual bool IsRGBRingShowing() const = 0;
    virtual bool IsBrushRingShowing() const = 0;
    virtual bool IsNavigationRingShowing() const = 0;
    virtual bool IsUndoRingShowing() const = 0;
    virtual bool IsSmoothingRingShowing() const = 0;
    virtual bool IsDialOnScreen() const = 0;
    // Hides every ring until the next dial event.
    virtual void DismissRings() = 0;
    virtual void ShowHSBRing() = 0;
    virtual void ShowNavigationRing() = 0;
    virtual void ShowRGBRing() = 0;
    virtual void ShowBrushRing() = 0;
    virtual void ShowUndoRing() = 0;
    virtual void ShowSmoothingRing() = 0;
    virtual float GetUndoHistoryFraction() = 0;
    // Anchors every ring but the sender at point with the given hole radius (DIPs).
    virtual void PlaceRings(const DoublePoint& point, double size, const RadialRingOverlay* sender) = 0;
    // The sender was dragged to centre (DIPs): the other rings follow.
    virtual void OnRingMoved(const DoublePoint& centre, const RadialRingOverlay* sender) = 0;
};

class realRadialPageEditingMenuConduit final : public RadialPageEditingMenuConduit {
  public:
    // The menu is held weakly: the viewer owns it, and it goes with the viewer.
    void SetMenu(const std::shared_ptr<JournalEditingDialMenu>& menu) { menu_ = menu; }
    std::shared_ptr<JournalEditingDialMenu> Menu() const { return menu_.lock(); }

    bool IsHSBRingShowing() const override;
    bool IsRGBRingShowing() const override;
    bool IsBrushRingShowing() const override;
    bool IsNavigationRingShowing() const override;
    bool IsUndoRingShowing() const override;
    bool IsSmoothingRingShowing() const override;
    bool IsDialOnScreen() const override;
    void DismissRings() override;
    void ShowHSBRing() override;
    void ShowNavigationRing() override;
    void ShowRGBRing() override;
    void ShowBrushRing() override;
    void ShowUndoRing() override;
    void ShowSmoothingRing() override;
    float GetUndoHistoryFraction() override;
    void PlaceRings(const DoublePoint& point, double size, const RadialRingOverlay* sender) override;
    void OnRingMoved(const DoublePoint& centre, const RadialRingOverlay* sender) override;

  private:
    std::weak_ptr<JournalEditingDialMenu> menu_;
};

// The process's conduit.
realRadialPageEditingMenuConduit& PageEditingMenuConduit();

}  // namespace tamborelle
