/*
 * Turns the main canvas view's zoom and rotation into the ring's geometry, shader block and
 * readout. An update gathers inputs from the viewer and the hub, runs the layout function, hands
 * the bands to the base class, then fills pending_ and publishes it. Drawing is a separate step
 * that works from the block and does not consult the viewer. Both the order of the bands and the
 * item reported as current come from order_, so a mode swap shows up at the next update.
 */
#include "dial/ScaleRotateRadialMenuOverlay.h"

#include <cstdio>

#include "engine/JournalViewer.h"
#include "gpu/GPUResources.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/strings/Utf8.h"
#include "view/CanvasView.h"

namespace tamborelle {

std::shared_ptr<ScaleRotateRadialMenuOverlay> ScaleRotateRadialMenuOverlay::Create(
    std::weak_ptr<JournalViewer> viewer, std::shared_ptr<GPUResources> hub,
    RadialPageEditingMenuConduit* conduit) {
    // The constructor is private, so std::make_shared could not call it; plain new inside this
    // member can.
    return std::shared_ptr<ScaleRotateRadialMenuOverlay>(
        new ScaleRotateRadialMenuOverlay(std::move(viewer), std::move(hub), conduit));
}

ScaleRotateRadialMenuOverlay::ScaleRotateRadialMenuOverlay(std::weak_ptr<JournalViewer> viewer,
                                                           std::shared_ptr<GPUResources> hub,
                                                           RadialPageEditingMenuConduit* conduit)
    : RingWithBlock(std::move(hub), conduit, kShaderFile, kShaderName), viewer_(std::move(viewer)) {
    // The drawn state is marked hidden from construction on, before any update has supplied a
    // layout.
    drawn_.common.visible = false;
}

void ScaleRotateRadialMenuOverlay::UpdateRingState() {
    const auto viewer = viewer_.lock();
    if (!viewer || !Hub()) {
        return;
    }
    ScaleRotateRingInputs in;
    in.order = order_;
    // Without a main view the inputs keep their defaults, so the ring shows a zoom of 1 and a
    // rotation of 0.
    if (const std::shared_ptr<CanvasView> view = viewer->MainCanvasView()) {
        in.zoom = view->Transform().Zoom();
        in.rotation = view->Transform().Rotation();
    }
    const float dpi = Hub()->Display().LogicalDpi();
    in.dpi = dpi > 0.0f ? static_cast<double>(dpi) : 96.0;
    in.anchored = Anchored();
    in.centreDips = in.anchored ? AnchorPosition() : ClampedFreePosition();
    in.anchoredInnerPixels = AnchorHolePixels();
    in.leftHanded = viewer->LeftHanded();
    in.controls = Hub()->Interface().InterfaceColor();
    layout_ = LayOutScaleRotateRing(in);

    std::vector<RingBand> bands;
    // Bands are listed from the inside out: order_[1] is the inner one, order_[0] the one the dial
    // changes. Radii are looked up by kind, not by position in this list.
    for (const int kind : {order_[1], order_[0]}) {
        const auto k = static_cast<std::size_t>(kind);
        bands.push_back({kind, layout_.inner[k], layout_.outer[k],
                         kind == kNavigationScale ? NavigationZoomText(in.zoom)
                                                  : NavigationRotationText(in.rotation) + u"\n"});
    }
    SetLayoutResult(layout_.centrePixels, layout_.outerRadius, layout_.framePixels, std::move(bands));

    pending_.block = layout_.block;
    pending_.common.item = order_[0];
    pending_.common.readoutLine = NavigationReadoutLine(in.zoom, in.rotation);
    pending_.common.widestLine = NavigationReadoutWidestLine();
    pending_.common.readoutAnchor = layout_.readoutAnchor;
    pending_.common.readoutSpacing = layout_.readoutSpacing;
    Publish();
    if (Visible()) {
        char text[96];
        std::snprintf(text, sizeof text, "NavigationRing: %s %s %s at %.0f,%.0f%s",
                      order_[0] == kNavigationScale ? "zoom" : "rotate",
                      platform::Utf16ToUtf8(NavigationZoomText(in.zoom)).c_str(),
                      platform::Utf16ToUtf8(NavigationRotationText(in.rotation)).c_str(), RingCentreDips().x,
                      RingCentreDips().y, Anchored() ? " round the dial" : "");
        // Updates can repeat with nothing changed, so a line is printed only when its text differs
        // from the last one. Hiding the ring clears the memory, and the next showing prints even
        // an identical state.
        if (lastShown_ != text) {
            platform::DebugOutput::Printf("%s\n", text);
            lastShown_ = text;
        }
    } else {
        lastShown_.clear();
    }
}

void ScaleRotateRadialMenuOverlay::RenderRingTexture(GPUContext& context, GPUTexture2D& texture,
                                                     const DoubleRect& dest, GPUPixelShader& shader,
                                                     GPUShaderConstantBuffer& constants) {
    // These five fields are absolute pixel positions, unlike the radii and angles beside them,
    // which do not depend on where the ring lies. A position added to the block belongs in this
    // list too.
    DrawBlock(
        context, texture, dest, shader, constants,
        {&ScaleRotateRingBlock::centre, &ScaleRotateRingBlock::readoutAnchor, &ScaleRotateRingBlock::north,
         &ScaleRotateRingBlock::needleOuter, &ScaleRotateRingBlock::needleInner});
}

}  // namespace tamborelle
