/*
 * Turns the share of undo history still in effect into an arc and a percentage label.
 * UpdateRingState asks the conduit for the share, LayOutUndoRing works out the geometry from its
 * arguments alone, and the result is copied into the pending block before Publish is called. Arc
 * and label both come from the one clamped value, so they show the same share.
 */
#include "dial/UndoRadialMenuOverlay.h"

#include <algorithm>

#include "dial/RadialPageEditingMenuConduit.h"
#include "engine/JournalViewer.h"

namespace tamborelle {

UndoRingLayout LayOutUndoRing(const RingPlacementInputs& in, float undoFraction, const TRGBColor& controls) {
    UndoRingLayout out;
    RingPlacement& p = out.placement;
    p = PlaceRing(in);
    UndoRingBlock& b = out.block;
    // A share outside 0 to 1 is clamped before anything uses it: 1.2 gives no arc, -0.1 the full
    // circle.
    b.arcValue = 1.0f - std::clamp(undoFraction, 0.0f, 1.0f);
    const double thickness = (in.anchored ? 7.0 : 5.0) * p.mm;
    out.inner = p.baseRadius;
    out.outer = p.baseRadius + thickness;
    FinishRingFrame(p, out.outer);
    FillRingBlockCommon(b, p, controls, out.inner, out.outer);
    b.inner = static_cast<float>(out.inner);
    b.outer = static_cast<float>(out.outer);
    // The arc ends at the hand's side and reaches back by v of the circle.
    const double sweep = static_cast<double>(b.arcValue) * 360.0;
    // With 0.72 in effect and orientation 0, the arc value is 0.28 and the sweep 100.8 degrees, so
    // the arc runs from -190.8 to -90. A changed share moves only the start.
    const double start = -sweep - 90.0 + p.orientation;
    RingAngleCosSin(start, b.arcStart);
    RingAngleCosSin(start + sweep, b.arcEnd);
    return out;
}

std::shared_ptr<UndoRadialMenuOverlay> UndoRadialMenuOverlay::Create(std::weak_ptr<JournalViewer> viewer,
                                                                     std::shared_ptr<GPUResources> hub,
                                                                     RadialPageEditingMenuConduit* conduit) {
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<UndoRadialMenuOverlay>(
        new UndoRadialMenuOverlay(std::move(viewer), std::move(hub), conduit));
}

UndoRadialMenuOverlay::UndoRadialMenuOverlay(std::weak_ptr<JournalViewer> viewer,
                                             std::shared_ptr<GPUResources> hub,
                                             RadialPageEditingMenuConduit* conduit)
    : RingBlockOverlay(std::move(hub), conduit, kShaderFile, kShaderName),
      viewer_(std::move(viewer)),
      conduit_(conduit) {}

void UndoRadialMenuOverlay::MovePositions(UndoRingBlock& block, float dx, float dy) const {
    // Only these two are positions; the radii are lengths and the arc ends directions, which a
    // move must leave alone.
    MoveRingPosition(block.centre, dx, dy);
    MoveRingPosition(block.labelAnchor, dx, dy);
}

void UndoRadialMenuOverlay::UpdateRingState() {
    const auto viewer = viewer_.lock();
    // Without a viewer or hub the previous layout and label stay as they were.
    if (!viewer || !Hub()) {
        return;
    }
    // Without a conduit the share counts as 0, which draws the full arc.
    const float fraction = conduit_ != nullptr ? conduit_->GetUndoHistoryFraction() : 0.0f;
    const RingPlacementInputs in = PlacementInputs(viewer->LeftHanded());
    layout_ = LayOutUndoRing(in, fraction, Hub()->Interface().InterfaceColor());
    const std::u16string label = RingPercent(1.0 - static_cast<double>(layout_.block.arcValue));
    SetLayoutResult(layout_.placement.centrePixels, layout_.outer, layout_.placement.framePixels,
                    {{0, layout_.inner, layout_.outer, label}});
    pending_.block = layout_.block;
    pending_.common.readoutLine = label;
    pending_.common.widestLine = u"100.0%";
    pending_.common.readoutAnchor = {layout_.block.labelAnchor[0], layout_.block.labelAnchor[1]};
    pending_.common.readoutSpacing = layout_.placement.labelDistance;
    pending_.common.insideLimitPixels = 1.8 * layout_.placement.baseRadius;
    Publish();
    LogShown("UndoRing: ", label);
}

}  // namespace tamborelle
