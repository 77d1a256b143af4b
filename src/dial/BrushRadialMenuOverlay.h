// The brush ring: while the dial edits the brush, up to four of the current
// preset's twelve parameters as bands round the dial (the outermost is the one
// the dial changes now), each value as an arc, the tip angle as a needle, and
// a readout beside the ring ("Diameter: 12.3"). A parameter the current tool
// does not support, whose speed-dial setting is off (unless it was picked
// from the brush-parameter menu and is still current), or the preset cannot use (roundness and feather with
// an image tip, penetration without the paper), gets no band. Everything drawn travels in the snapshot,
// readout text included: the render thread never reads the preset.
#pragma once

#include <array>
#include <memory>

#include "brushes/ResponseCurve.h"
#include "dial/BrushRingLayout.h"
#include "dial/RingBlockOverlay.h"

namespace tamborelle {

class JournalViewer;
class PaintSpec;

class BrushRadialMenuOverlay final : public RingBlockOverlay<BrushRingBlock> {
  public:
    static constexpr const char* kShaderFile = "BrushUberRingDX10PS.cso";
    static constexpr const char* kShaderName = "DX10 HSVPicker";

    static std::shared_ptr<BrushRadialMenuOverlay> Create(std::weak_ptr<JournalViewer> viewer,
                                                          std::shared_ptr<GPUResources> hub,
                                                          RadialPageEditingMenuConduit* conduit);

    void UpdateRingState() override;
    // The next offered parameter after the current one becomes current.
    void SelectNextParameter();
    // kind becomes current, or, when the tool does not support it, the next
    // kind after the current one it does (the one right after the current
    // last); nothing when it supports none. The kind picked stays offered while
    // it is current even when its speed-dial setting is off.
    void SelectParameter(int kind);
    int CurrentParameter() const { return order_[0]; }
    const std::array<int, 12>& DisplayOrder() const { return order_; }
    const std::array<bool, 12>& Offered() const { return offered_; }
    float ParameterStepSize(int kind, float value) const;
    // The last layout (interface thread).
    const BrushRingLayout& RingLayout() const { return layout_; }

  private:
    BrushRadialMenuOverlay(std::weak_ptr<JournalViewer> viewer, std::shared_ptr<GPUResources> hub,
                           RadialPageEditingMenuConduit* conduit);
    void MovePositions(BrushRingBlock& block, float dx, float dy) const override;
    // Opens the brush-parameter menu there: its choice becomes the ring's parameter.
    bool OnSecondaryPress(const DoublePoint& point) override;

    std::weak_ptr<JournalViewer> viewer_;
    std::array<int, 12> order_ = BrushDisplayOrderFrom(0);
    std::array<bool, 12> offered_{};
    // The kind SelectParameter chose, until SelectNextParameter moves on; -1 for none.
    int picked_ = -1;
    std::array<ResponseCurve, 12> curves_;
    BrushRingLayout layout_;
};

// The eligibility of each kind for a preset and what the tool offers, before
// the four-band limit: the tool offers it (supports it and its speed-dial
// setting is on), roundness and feather need a round
// (not image) tip, penetration needs the preset to apply its paper.
std::array<bool, 12> BrushRingEligibleKinds(const std::array<bool, 12>& toolOffers, bool imageTip,
                                            bool appliesPaper);
// The preset's value of a kind (the diameter for kind 0), as the readout takes it.
float BrushRingParameterValue(const PaintSpec& preset, int kind);

}  // namespace tamborelle
