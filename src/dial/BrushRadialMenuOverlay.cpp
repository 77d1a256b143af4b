/*
 * Keeps a ring of brush parameter sliders in step with the current tool's paint spec. An update
 * decides which parameters can be offered, turns their values into slider positions through
 * per-parameter curves, lays the ring out and publishes it with a readout for the current one. The
 * display order is the state that ties the methods together: its first entry is the current
 * parameter, and the selection methods change it for the next update to read. Step sizes come from
 * the curves the last update left behind. The viewer is held weakly, so the methods that need it
 * first check that it still exists.
 */
#include "dial/BrushRadialMenuOverlay.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "engine/JournalViewer.h"
#include "engine/SpeedDialAdjusters.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/strings/Utf8.h"
#include "tools/ImageTool.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

namespace {

// The slider curves are made for a slider this many pixels wide: one degree
// of the dial is one pixel of it.
constexpr float kCurveWidth = 180.0f;

}  // namespace

std::array<bool, 12> BrushRingEligibleKinds(const std::array<bool, 12>& toolOffers, bool imageTip,
                                            bool appliesPaper) {
    // Starts from what the tool offers and only takes kinds away, so a kind the tool refuses can't
    // come back here.
    std::array<bool, 12> eligible = toolOffers;
    if (imageTip) {
        eligible[kBrushTipRoundness] = false;
        eligible[kBrushFeather] = false;
    }
    if (!appliesPaper) {
        eligible[kBrushPenetration] = false;
    }
    return eligible;
}

float BrushRingParameterValue(const PaintSpec& preset, int kind) {
    if (kind < 0 || kind >= kBrushParameterCount) {
        return 0.0f;
    }
    const float value = SpeedDialValue(preset, static_cast<SpeedDialParameter>(kind));
    // The diameter is shown at twice the value SpeedDialValue returns: 12 there reads as 24 here.
    // The doubled number is also what the slider curve is evaluated with.
    return kind == kBrushDiameter ? value * 2.0f : value;
}

std::shared_ptr<BrushRadialMenuOverlay> BrushRadialMenuOverlay::Create(
    std::weak_ptr<JournalViewer> viewer, std::shared_ptr<GPUResources> hub,
    RadialPageEditingMenuConduit* conduit) {
    return std::shared_ptr<BrushRadialMenuOverlay>(
        new BrushRadialMenuOverlay(std::move(viewer), std::move(hub), conduit));
}

BrushRadialMenuOverlay::BrushRadialMenuOverlay(std::weak_ptr<JournalViewer> viewer,
                                               std::shared_ptr<GPUResources> hub,
                                               RadialPageEditingMenuConduit* conduit)
    : RingBlockOverlay(std::move(hub), conduit, kShaderFile, kShaderName), viewer_(std::move(viewer)) {
    drawn_.common.visible = false;
}

void BrushRadialMenuOverlay::UpdateRingState() {
    // The locked pointer keeps the viewer alive until the update is done.
    const auto viewer = viewer_.lock();
    if (!viewer || !Hub()) {
        return;
    }
    const std::shared_ptr<PaintSpec> preset = viewer->GetCurrentToolPaintSpec();
    if (!preset || !preset->Shape()) {
        // Without a paint spec or shape there is nothing to lay out. A visible ring is hidden,
        // which publishes by itself; one already hidden needs the explicit Publish below.
        if (Visible()) {
            SetVisible(false);  // publishes the hidden state
            return;
        }
        Publish();
        return;
    }
    const std::shared_ptr<ImageTool> tool = viewer->Tools().GetCurrentPaintTool();
    // The kinds the tool supports and the settings' speed-dial switches leave
    // on, and the one picked from the brush-parameter menu while it is current.
    std::array<bool, 12> enabled{};
    for (int kind = 0; kind < kBrushParameterCount; ++kind) {
        // Both conditions are needed: once another kind leads the order, the earlier pick no
        // longer overrides its speed-dial switch.
        const bool picked = kind == picked_ && kind == order_[0];
        enabled[static_cast<std::size_t>(kind)] =
            tool && (tool->IsSpeedDialItemEnabled(kind) || (picked && tool->SupportsSpeedDialItem(kind)));
    }
    // A tip id other than nil marks an image tip, for which roundness and feather are withdrawn.
    const bool imageTip = !IsNilUuid(preset->Shape()->GetTipId());
    const std::array<bool, 12> eligible =
        BrushRingEligibleKinds(enabled, imageTip, preset->Params().ApplyPaperTexture);
    offered_ = OfferBrushParameters(order_, eligible);
    // The current kind may have dropped out, for instance after a change of tool. The ring then
    // moves to the next offered kind and works out the offer again, because it depends on the
    // order. If no kind is offered, the order stays.
    if (!offered_[static_cast<std::size_t>(order_[0])]) {
        if (const std::optional<int> next = NextOfferedBrushParameter(order_[0], offered_)) {
            order_ = BrushDisplayOrderFrom(*next);
            offered_ = OfferBrushParameters(order_, eligible);
        }
    }

    BrushRingInputs in;
    // Assigning through the base reference fills only the placement part of the inputs; the brush
    // fields are set one by one below.
    static_cast<RingPlacementInputs&>(in) = PlacementInputs(viewer->LeftHanded());
    in.order = order_;
    in.offered = offered_;
    std::array<float, 12> values{};
    for (int kind = 0; kind < kBrushParameterCount; ++kind) {
        const auto k = static_cast<std::size_t>(kind);
        // The curves are members reused by each update, so the old one is cleared before the new
        // one is made.
        curves_[k].Clear();
        preset->MakeSliderCurve(kind, curves_[k], kCurveWidth);
        values[k] = BrushRingParameterValue(*preset, kind);
        // A value beyond the curve's range is held at an end of the slider, as positions run from
        // 0 to 1.
        in.sliders[k] = std::clamp(curves_[k].Evaluate(values[k]), 0.0f, 1.0f);
    }
    in.controls = Hub()->Interface().InterfaceColor();
    // Pure red stands in when the viewer has no current colour.
    in.brush = viewer->CurrentColor().value_or(TRGBColor(1.0f, 0.0f, 0.0f));
    layout_ = LayOutBrushRing(in);

    std::vector<RingBand> bands;
    // Runs from the back of the order, so the current kind's band, when offered, is the last in
    // the list. Kinds that are not offered get no band.
    for (int i = kBrushParameterCount - 1; i >= 0; --i) {
        const auto k = static_cast<std::size_t>(order_[static_cast<std::size_t>(i)]);
        if (offered_[k]) {
            bands.push_back({static_cast<int>(k), layout_.inner[k], layout_.outer[k],
                             BrushReadoutLine(static_cast<int>(k), values[k])});
        }
    }
    SetLayoutResult(layout_.centrePixels, layout_.outerRadius, layout_.framePixels, std::move(bands));

    pending_.block = layout_.block;
    const int current = order_[0];
    // The readout fields must all be in pending_ before Publish is called below.
    pending_.common.item = current;
    pending_.common.readoutLine = BrushReadoutLine(current, values[static_cast<std::size_t>(current)]);
    pending_.common.widestLine = BrushReadoutWidestLine(current);
    pending_.common.readoutAnchor = {layout_.block.readoutAnchor[0], layout_.block.readoutAnchor[1]};
    pending_.common.readoutSpacing = layout_.readoutSpacing;
    Publish();
    char place[64];
    std::snprintf(place, sizeof place, " at %.0f,%.0f%s", RingCentreDips().x, RingCentreDips().y,
                  Anchored() ? " round the dial" : "");
    LogShown("BrushRing: ", pending_.common.readoutLine + platform::Utf8ToUtf16(place));
}

void BrushRadialMenuOverlay::MovePositions(BrushRingBlock& block, float dx, float dy) const {
    // Shifts a finished block without a new layout. The four positions must move by the same
    // amount, or the needle and readout would part from the ring.
    MoveRingPosition(block.centre, dx, dy);
    MoveRingPosition(block.readoutAnchor, dx, dy);
    MoveRingPosition(block.needleOuter, dx, dy);
    MoveRingPosition(block.needleInner, dx, dy);
}

void BrushRadialMenuOverlay::SelectNextParameter() {
    if (const std::optional<int> next = NextOfferedBrushParameter(order_[0], offered_)) {
        order_ = BrushDisplayOrderFrom(*next);
    }
    // Stepping on ends the menu pick, even when no next kind was found and the order stayed.
    // Unlike SelectParameter, this method does not call Refresh itself.
    picked_ = -1;
}

void BrushRadialMenuOverlay::SelectParameter(int kind) {
    const auto viewer = viewer_.lock();
    const std::shared_ptr<ImageTool> tool = viewer ? viewer->Tools().GetCurrentPaintTool() : nullptr;
    if (!tool || kind < 0 || kind >= kBrushParameterCount) {
        return;
    }
    int chosen = -1;
    if (tool->SupportsSpeedDialItem(kind)) {
        chosen = kind;
    } else {
        // Two, three ... places after the current one; the one right after it last.
        for (int step = 2; step <= kBrushParameterCount + 1 && chosen < 0; ++step) {
            // The remainder wraps round the kinds. With kind 3 current, the search tries 5, 6 and
            // so on, passes the end to 0, and comes to 3 and finally 4.
            const int candidate = (order_[0] + step) % kBrushParameterCount;
            if (tool->SupportsSpeedDialItem(candidate)) {
                chosen = candidate;
            }
        }
    }
    // If the tool supports none of the kinds, order and pick stay as they were, but the ring is
    // still refreshed.
    if (chosen >= 0) {
        order_ = BrushDisplayOrderFrom(chosen);
        picked_ = chosen;
    }
    Refresh();
}

bool BrushRadialMenuOverlay::OnSecondaryPress(const DoublePoint& point) {
    const auto viewer = viewer_.lock();
    if (!viewer) {
        return false;
    }
    // True is returned only once the menu has been asked for; with the viewer gone the press is
    // reported as not handled.
    viewer->ShowBrushSpeedDialMenu(point);
    return true;
}

float BrushRadialMenuOverlay::ParameterStepSize(int kind, float value) const {
    // The range check must come before the cast, which would turn a negative kind into a huge
    // index.
    if (kind < 0 || kind >= kBrushParameterCount) {
        return 0.0f;
    }
    return BrushParameterStepSize(curves_[static_cast<std::size_t>(kind)], value);
}

}  // namespace tamborelle
