/*
 * Lays out and publishes the ring for the two smoothing amounts read from the viewer's
 * preferences. The layout function is free of overlay state: it places the ring, stacks the bands
 * with the selected amount outside, completes the frame and then computes one arc per amount. An
 * update stores that layout, builds tool tips and readout from the block's clamped amounts and
 * publishes the result. The selection is the overlay's own state, and changing it reorders the
 * bands without altering either amount.
 */
#include "dial/SmoothingRadialMenuOverlay.h"

#include <algorithm>

#include "dial/BrushRingLayout.h"
#include "engine/JournalViewer.h"

namespace tamborelle {

namespace {

// The arc of one amount over its band: a fixed length that leaves a gap of
// the band's width and 20 pixels, turned so that the hand's side lies at
// 1 - value along it.
void LayOutSmoothingArc(SmoothingRingArc& arc, float& fraction, double inner, double outer, float value,
                        double orientation) {
    arc.radii[0] = static_cast<float>(inner);
    arc.radii[1] = static_cast<float>(outer);
    const float r0 = arc.radii[0];
    const float r1 = arc.radii[1];
    // Length of the circle midway between the radii, 2 * pi * (r0 + r1) / 2. It is the divisor
    // below, so the radii must not both be 0. Radii of 50 and 70 give about 377 pixels, a gap of
    // 20 + 20 = 40 and a fraction of about 0.894.
    const float middle = 3.14159265f * (r0 + r1);
    const float w = (middle - ((r1 - r0) + 20.0f)) / middle;
    fraction = w;
    const double sweep = NormalizeRingAngle(static_cast<double>(w) * 360.0);
    // With that fraction the sweep is about 321.8 degrees. A value of 0.8 at orientation 90 starts
    // the arc at -64.4 and ends it at 257.4, so angle 0, the hand's side, lies 0.2 of the way
    // along. The -90 shifts an angle counted from the top to one counted from the x axis.
    const double start = -((1.0 - static_cast<double>(value)) * sweep) - 90.0 + orientation;
    RingAngleCosSin(start, arc.start);
    RingAngleCosSin(start + sweep, arc.end);
    // The turns are left unwrapped and may be negative, which keeps the end above the start when
    // the arc crosses angle 0.
    arc.turns[0] = static_cast<float>(start / 360.0);
    arc.turns[1] = static_cast<float>(start / 360.0 + static_cast<double>(w));
}

}  // namespace

SmoothingRingLayout LayOutSmoothingRing(const RingPlacementInputs& in, int selected, float dampening,
                                        float sensitivity, const TRGBColor& controls) {
    SmoothingRingLayout out;
    RingPlacement& p = out.placement;
    p = PlaceRing(in);
    SmoothingRingBlock& b = out.block;
    // Tool tips and readout are later made from these clamped values, so text and arc agree even
    // if a stored setting lies outside 0 to 1.
    b.dampeningAmount = std::clamp(dampening, 0.0f, 1.0f);
    b.sensitivityAmount = std::clamp(sensitivity, 0.0f, 1.0f);
    // The selected amount on the outer band, the other just inside it.
    const int chosen = selected == kSmoothingSensitivity ? kSmoothingSensitivity : kSmoothingDampening;
    // Relies on the two amounts being numbered 0 and 1. Any selection other than sensitivity has
    // already been treated as dampening.
    const int other = 1 - chosen;
    out.inner[other] = p.baseRadius;
    out.outer[other] = p.baseRadius + 5.0 * p.mm;
    out.inner[chosen] = out.outer[other];
    out.outer[chosen] = out.inner[chosen] + (in.anchored ? 7.0 : 5.0) * p.mm;
    // The outer radius is known only once the bands are stacked, so the placement is completed
    // here, before the common block fields are filled from it.
    FinishRingFrame(p, out.outer[chosen]);
    FillRingBlockCommon(b, p, controls, out.inner[chosen], out.outer[chosen]);
    LayOutSmoothingArc(b.dampening, b.dampeningFraction, out.inner[kSmoothingDampening],
                       out.outer[kSmoothingDampening], b.dampeningAmount, p.orientation);
    LayOutSmoothingArc(b.sensitivity, b.sensitivityFraction, out.inner[kSmoothingSensitivity],
                       out.outer[kSmoothingSensitivity], b.sensitivityAmount, p.orientation);
    return out;
}

std::u16string SmoothingToolTip(int amount, float value) {
    return amount == kSmoothingDampening ? u"Dampening:" + RingPercentFloat(value)
                                         : u"Sensitivity: " + RingPercentFloat(value);
}

std::shared_ptr<SmoothingRadialMenuOverlay> SmoothingRadialMenuOverlay::Create(
    std::weak_ptr<JournalViewer> viewer, std::shared_ptr<GPUResources> hub,
    RadialPageEditingMenuConduit* conduit) {
    return std::shared_ptr<SmoothingRadialMenuOverlay>(
        new SmoothingRadialMenuOverlay(std::move(viewer), std::move(hub), conduit));
}

SmoothingRadialMenuOverlay::SmoothingRadialMenuOverlay(std::weak_ptr<JournalViewer> viewer,
                                                       std::shared_ptr<GPUResources> hub,
                                                       RadialPageEditingMenuConduit* conduit)
    : RingBlockOverlay(std::move(hub), conduit, kShaderFile, kShaderName), viewer_(std::move(viewer)) {}

// Only the centre and the label anchor are positions; the arcs are held as radii and angles and
// stay valid when the ring is moved.
void SmoothingRadialMenuOverlay::MovePositions(SmoothingRingBlock& block, float dx, float dy) const {
    MoveRingPosition(block.centre, dx, dy);
    MoveRingPosition(block.labelAnchor, dx, dy);
}

void SmoothingRadialMenuOverlay::SelectNextParameter() {
    selected_ = (selected_ + 1) % 2;
    // Band radii, band order and the published item all depend on the selection, so the ring has
    // to be refreshed after the change.
    Refresh();
}

void SmoothingRadialMenuOverlay::UpdateRingState() {
    const auto viewer = viewer_.lock();
    if (!viewer || !Hub()) {
        return;
    }
    const SmoothingSettings& s = viewer->Preferences().smoothing;
    const RingPlacementInputs in = PlacementInputs(viewer->LeftHanded());
    // The setting called DampeningSpeedFactor is what the ring presents as sensitivity.
    layout_ = LayOutSmoothingRing(in, selected_, s.DampeningFactor, s.DampeningSpeedFactor,
                                  Hub()->Interface().InterfaceColor());
    const SmoothingRingBlock& b = layout_.block;
    const int other = 1 - selected_;
    // Inner band first, then the selected one, whose outer radius is also that of the whole ring.
    SetLayoutResult(
        layout_.placement.centrePixels, layout_.outer[selected_], layout_.placement.framePixels,
        {{other, layout_.inner[other], layout_.outer[other],
          SmoothingToolTip(other, other == kSmoothingDampening ? b.dampeningAmount : b.sensitivityAmount)},
         {selected_, layout_.inner[selected_], layout_.outer[selected_],
          SmoothingToolTip(selected_,
                           selected_ == kSmoothingDampening ? b.dampeningAmount : b.sensitivityAmount)}});
    pending_.block = b;
    pending_.common.item = selected_;
    pending_.common.readoutLine =
        RingPercentFloat(b.dampeningAmount) + u"\n" + RingPercentFloat(b.sensitivityAmount);
    // Both amounts are at most 1 after clamping, so no readout line is longer than this sample.
    pending_.common.widestLine = u"100.0%\n100.0%";
    pending_.common.readoutAnchor = {b.labelAnchor[0], b.labelAnchor[1]};
    pending_.common.readoutSpacing = layout_.placement.labelDistance;
    pending_.common.insideLimitPixels = 1.8 * layout_.placement.baseRadius;
    Publish();
    LogShown("SmoothingRing: ", SmoothingToolTip(kSmoothingDampening, b.dampeningAmount) + u" " +
                                    SmoothingToolTip(kSmoothingSensitivity, b.sensitivityAmount) +
                                    (selected_ == kSmoothingDampening ? u" (dampening)" : u" (sensitivity)"));
}

}  // namespace tamborelle
