/*
 * Builds the column of icons beside a dial ring that switches between the rings or dismisses them.
 * Make constructs the palette and then builds it, creating one icon per table entry. Icons keep no
 * record of which ring is open: they ask the conduit at every layout and every tap, and send their
 * requests back to it. The palette follows its owning ring by reading that ring's centre and
 * radius whenever it is placed.
 */
#include "dial/UberRadialMenuNavigatorOverlay.h"

#include <array>

#include "dial/RadialPageEditingMenuConduit.h"
#include "dial/RadialRingOverlay.h"
#include "engine/JournalViewer.h"
#include "gpu/GPUResources.h"
#include "platform/strings/Utf8.h"

namespace tamborelle {

namespace {

// A column of small cells, placed freely (beside the ring).
constexpr DockableIconPaletteOverlay::Placement kNavigatorPlacement{0, 1, 4, 0, true};
// DIPs between the ring's outer edge and the column.
constexpr double kNavigatorGap = 8.0;

struct SpeedDialIconText {
    const char* picture;
    const char* toolTipKey;
};

// Indexed by the numeric value of SpeedDialRing, so the entries must stay in the enum's order:
// HSB, RGB, Brush, Navigation, Undo, Smoothing, Close. BuildIcons also takes the number of icons
// from this table, so a new ring needs an entry here as well as a case in the switches below.
constexpr std::array<SpeedDialIconText, 7> kSpeedDialIcons{{
    {"imageassets/ZD_Icons/ZD_HSB.png", "ShowHSBSpeedDial_Cpp"},
    {"imageassets/ZD_Icons/ZD_RGB.png", "ShowRGBSpeedDial_Cpp"},
    {"imageassets/ZD_Icons/ZD_DialBrushSettings.png", "ShowBrushSpeedDial_Cpp"},
    {"imageassets/ZD_Icons/ZD_Dial_CanvasNav_White.png", "ShowCanvasNavigationSpeedDial_Cpp"},
    {"imageassets/ZD_Icons/ZD_Dial_Undo_White.png", "ShowUndoRedoSpeedDial_Cpp"},
    {"imageassets/ZD_Icons/ZD_StrokePreviewStabilization.png", "StrokeStabilizationDialToolTip_Cpp"},
    {"imageassets/ZD_Icons/ZD_Dial_GoAway.png", "CloseSpeedDial_Cpp"},
}};

// The brush and navigation icons also take a hold and a right tap.
DockableElementOptions SpeedDialOptions(SpeedDialRing ring) {
    return ring == SpeedDialRing::Brush || ring == SpeedDialRing::Navigation
               ? DockableElementOptions::TapHoldAndRightTap()
               : DockableElementOptions::TapOnly();
}

// There is no range check; the ring must be one of the seven with a table entry.
const SpeedDialIconText& TextOf(SpeedDialRing ring) {
    return kSpeedDialIcons[static_cast<std::size_t>(ring)];
}

// Without a hub there are no resource strings to look up, and the tool tip is left empty.
std::u16string SpeedDialToolTip(const std::shared_ptr<GPUResources>& hub, SpeedDialRing ring) {
    return hub ? platform::Utf8ToUtf16(hub->GetResourceString(TextOf(ring).toolTipKey)) : std::u16string();
}

bool RingShowing(const RadialPageEditingMenuConduit& conduit, SpeedDialRing ring) {
    switch (ring) {
        case SpeedDialRing::HSB:
            return conduit.IsHSBRingShowing();
        case SpeedDialRing::RGB:
            return conduit.IsRGBRingShowing();
        case SpeedDialRing::Brush:
            return conduit.IsBrushRingShowing();
        case SpeedDialRing::Navigation:
            return conduit.IsNavigationRingShowing();
        case SpeedDialRing::Undo:
            return conduit.IsUndoRingShowing();
        case SpeedDialRing::Smoothing:
            return conduit.IsSmoothingRingShowing();
        // Closing has no ring of its own. Answering false keeps the early return in OnTap from
        // swallowing a tap on the close icon.
        case SpeedDialRing::Close:
            return false;
    }
    return false;
}

}  // namespace

DockableSpeedDialIcon::DockableSpeedDialIcon(std::weak_ptr<ViewOverlay> owner,
                                             std::shared_ptr<GPUResources> hub,
                                             RadialPageEditingMenuConduit* conduit,
                                             std::weak_ptr<JournalViewer> viewer, SpeedDialRing ring)
    : DockableIcon(std::move(owner), hub, TextOf(ring).picture, TextOf(ring).picture,
                   SpeedDialToolTip(hub, ring), SpeedDialOptions(ring)),
      conduit_(conduit),
      viewer_(std::move(viewer)),
      ring_(ring) {}

void DockableSpeedDialIcon::ResetInteractionState() {
    DockableIcon::ResetInteractionState();
    ShowAfterReset();
}

// Reads the icon's state afresh from the conduit and the viewer. Without a conduit nothing is
// touched and no change is reported.
bool DockableSpeedDialIcon::RefreshState() {
    if (conduit_ == nullptr) {
        return false;
    }
    const bool on = RingShowing(*conduit_, ring_);
    bool disabled = false;
    // Undo is the one icon that can be disabled: when there is no undo history, or when the viewer
    // is gone and cannot be asked.
    if (ring_ == SpeedDialRing::Undo) {
        const auto viewer = viewer_.lock();
        disabled = !viewer || !viewer->HasUndoHistory();
    }
    // The close icon is hidden while the dial is on the screen; the other icons are visible in
    // either case.
    const bool visible = ring_ != SpeedDialRing::Close || !conduit_->IsDialOnScreen();
    const bool changed = on_.exchange(on) != on || disabled_.exchange(disabled) != disabled;
    SetVisibleFlag(visible);
    if (changed) {
        BumpChangeCounter();
        RequestRedraw();
    }
    return changed;
}

void DockableSpeedDialIcon::OnTap(std::uint32_t, const DoublePoint&, bool) {
    if (conduit_ == nullptr) {
        return;
    }
    // A tap on the icon of the ring already showing does nothing, so it does not act as a toggle;
    // dismissing goes through the close icon.
    if (RingShowing(*conduit_, ring_)) {
        return;
    }
    switch (ring_) {
        case SpeedDialRing::HSB:
            conduit_->ShowHSBRing();
            break;
        case SpeedDialRing::RGB:
            conduit_->ShowRGBRing();
            break;
        case SpeedDialRing::Brush:
            conduit_->ShowBrushRing();
            break;
        case SpeedDialRing::Navigation:
            conduit_->ShowNavigationRing();
            break;
        case SpeedDialRing::Undo:
            conduit_->ShowUndoRing();
            break;
        case SpeedDialRing::Smoothing:
            conduit_->ShowSmoothingRing();
            break;
        case SpeedDialRing::Close:
            conduit_->DismissRings();
            break;
    }
}

// Serves the brush and navigation icons, the two whose gesture options include a hold and a right
// tap; for other rings it does nothing. Each makes its ring current before opening its menu.
void DockableSpeedDialIcon::OnContextAction(std::uint32_t, const DoublePoint& position) {
    const auto viewer = viewer_.lock();
    if (conduit_ == nullptr || !viewer) {
        return;
    }
    if (ring_ == SpeedDialRing::Brush) {
        conduit_->ShowBrushRing();
        viewer->ShowBrushSpeedDialMenu(position);
    } else if (ring_ == SpeedDialRing::Navigation) {
        if (!conduit_->IsNavigationRingShowing()) {
            conduit_->ShowNavigationRing();
        }
        const DoubleRect& frame = DipFrame();
        // This menu opens at the middle of the icon, not at the touched position as the brush menu
        // does. An icon spanning 10 to 50 across gives x = 30.
        viewer->ShowCanvasOriginMenuAsync(
            {(frame.left + frame.right) / 2.0, (frame.top + frame.bottom) / 2.0});
    }
}

std::shared_ptr<UberRadialMenuNavigatorOverlay> UberRadialMenuNavigatorOverlay::Make(
    std::weak_ptr<JournalViewer> viewer, std::shared_ptr<GPUResources> hub,
    RadialPageEditingMenuConduit* conduit, std::weak_ptr<RadialRingOverlay> owner) {
    auto navigator = std::make_shared<UberRadialMenuNavigatorOverlay>(std::move(viewer), std::move(hub),
                                                                      conduit, std::move(owner));
    // Building has to wait until a shared_ptr owns the palette: BuildIcons hands weak_from_this()
    // to the icons, and inside the constructor that would still be empty, leaving them without an
    // owner.
    navigator->Build();
    return navigator;
}

// The conduit is held as a plain pointer and passed on to each icon, so it must outlive both.
// Viewer and ring are held weakly, so the palette does not keep them alive.
UberRadialMenuNavigatorOverlay::UberRadialMenuNavigatorOverlay(std::weak_ptr<JournalViewer> viewer,
                                                               std::shared_ptr<GPUResources> hub,
                                                               RadialPageEditingMenuConduit* conduit,
                                                               std::weak_ptr<RadialRingOverlay> owner)
    : DockableIconPaletteOverlay("UberRadialMenuNavigatorOverlay", nullptr, std::move(hub),
                                 kNavigatorPlacement),
      viewer_(std::move(viewer)),
      conduit_(conduit),
      owner_(std::move(owner)) {}

void UberRadialMenuNavigatorOverlay::BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) {
    for (std::size_t i = 0; i < kSpeedDialIcons.size(); ++i) {
        // The loop index doubles as the ring's enum value, which is why table and enum have to
        // match. Each icon is reset and given its gestures and images before it joins the list.
        auto icon = std::make_shared<DockableSpeedDialIcon>(weak_from_this(), Hub(), conduit_, viewer_,
                                                            static_cast<SpeedDialRing>(i));
        icon->ResetInteractionState();
        icon->InitializeGestures();
        icon->LoadImages();
        elements.push_back(std::move(icon));
    }
}

void UberRadialMenuNavigatorOverlay::Layout() {
    for (const auto& element : Elements()) {
        // Elements are stored by their base type, and the cast picks out those with a state to
        // refresh. This comes before the base layout so that visibility flags are up to date when
        // the column is arranged.
        if (auto* icon = dynamic_cast<DockableSpeedDialIcon*>(element.get())) {
            icon->RefreshState();
        }
    }
    DockableIconPaletteOverlay::Layout();
}

// Centres the column vertically on the ring and sets it beside the outer edge. If the ring is
// gone, the given frame is returned unchanged.
DoubleRect UberRadialMenuNavigatorOverlay::PlaceFreely(const DoubleRect& frame) {
    const auto ring = owner_.lock();
    if (!ring) {
        return frame;
    }
    const DoublePoint c = ring->RingCentreDips();
    // The radius is in pixels while the centre and the frame are in DIPs, so it is divided by the
    // scale: 150 pixels at 1.5 make 100.
    const double r = ring->OuterRadiusPixels() / ring->Scale();
    const auto viewer = viewer_.lock();
    // A viewer that is gone counts as right-handed.
    const bool leftHanded = viewer && viewer->LeftHanded();
    const double w = frame.Width();
    const double h = frame.Height();
    // Away from the label: left of a right-handed user's ring, right of a left-handed one's.
    const double left = leftHanded ? c.x + r + kNavigatorGap : c.x - r - kNavigatorGap - w;
    // With the centre at (400, 300), a radius of 100 and a column of 40 by 280, a right-handed
    // user gets left = 400 - 100 - 8 - 40 = 252 and top = 160. The right edge at 292 is 8 short of
    // the ring's edge at 300. For a left-handed user, left is 508.
    return {left, c.y - h / 2.0, left + w, c.y + h / 2.0};
}

}  // namespace tamborelle
