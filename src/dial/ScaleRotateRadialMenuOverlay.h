// The navigation ring: while the dial zooms or turns the canvas, the main
// view's zoom as an arc on the scale band and its rotation as a needle across
// the rotation band, the band the dial changes outside (wider while anchored
// round the dial), and a two-line readout ("100.0%", "0.0°"). It reads the
// view at every layout and never changes it.
#pragma once

#include <array>
#include <memory>

#include "dial/RingWithBlock.h"
#include "dial/ScaleRotateRingLayout.h"

namespace tamborelle {

class JournalViewer;

class ScaleRotateRadialMenuOverlay final : public RingWithBlock<ScaleRotateRingBlock> {
  public:
    static constexpr const char* kShaderFile = "ScaleRotationUberRingDX10PS.cso";
    static constexpr const char* kShaderName = "DX10 ScaleRotationUberRingDX10PS";

    static std::shared_ptr<ScaleRotateRadialMenuOverlay> Create(std::weak_ptr<JournalViewer> viewer,
                                                                std::shared_ptr<GPUResources> hub,
                                                                RadialPageEditingMenuConduit* conduit);

    void UpdateRingState() override;
    // 0: the dial zooms; 1: it rotates.
    int Mode() const { return order_[0]; }
    void SwapMode() { order_ = {order_[1], order_[0]}; }
    const ScaleRotateRingLayout& RingLayout() const { return layout_; }

  private:
    ScaleRotateRadialMenuOverlay(std::weak_ptr<JournalViewer> viewer, std::shared_ptr<GPUResources> hub,
                                 RadialPageEditingMenuConduit* conduit);
    void RenderRingTexture(GPUContext& context, GPUTexture2D& texture, const DoubleRect& dest,
                           GPUPixelShader& shader, GPUShaderConstantBuffer& constants) override;

    std::weak_ptr<JournalViewer> viewer_;
    std::array<int, 2> order_{kNavigationScale, kNavigationRotation};
    ScaleRotateRingLayout layout_;
    std::string lastShown_;
};

}  // namespace tamborelle
