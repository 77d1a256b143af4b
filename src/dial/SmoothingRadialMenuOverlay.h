// The smoothing ring: while the dial's Stabilization item is current, two
// touching bands show the stroke smoothing's dampening and sensitivity, each
// an arc of fixed length turned by its amount so that the hand's side marks
// the amount along it. The outer band (7 mm round the dial, 5 mm free) is the
// amount the dial changes, the inner one (5 mm) the other; a click swaps them.
// The label reads both amounts ("80.0%" over "70.0%", dampening first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/color/TRGBColor.h"
#include "dial/RingBlockOverlay.h"
#include "dial/RingCommonLayout.h"

namespace tamborelle {

class JournalViewer;

inline constexpr int kSmoothingDampening = 0;
inline constexpr int kSmoothingSensitivity = 1;

// One amount's arc in the block.
struct SmoothingRingArc {
    float radii[2] = {};  // inner, outer
    float start[2] = {};  // cos, sin of the start angle
    float end[2] = {};    // cos, sin of the end angle
    float turns[2] = {};  // start / 360, start / 360 + the arc fraction
};

// The block of StrokeDampeningUberRingDX10PS.frag (std140, 192 bytes); the
// dampening keeps its slots whichever band it occupies. Positions marked *
// are moved into the ring texture before the draw.
struct SmoothingRingBlock {
    static constexpr std::size_t kBytes = 192;
    float tint[4] = {};                         // 0
    float track[4] = {0.5f, 0.5f, 0.5f, 1.0f};  // 16
    float centre[2] = {};                       // 32 *
    SmoothingRingArc dampening;                 // 40
    SmoothingRingArc sensitivity;               // 72
    std::int32_t textureSize[2] = {};           // 104
    float labelAnchor[2] = {};                  // 112 *
    float orientation[2] = {1.0f, 0.0f};        // 120
    float reserved[9] = {};                     // 128
    float labelDistance = 0;                    // 164
    float dampeningFraction = 0;                // 168
    float sensitivityFraction = 0;              // 172
    float dampeningAmount = 0;                  // 176
    float sensitivityAmount = 0;                // 180
    float orientationTurn = 0;                  // 184
    float baseRadius = 0;                       // 188
};
static_assert(sizeof(SmoothingRingArc) == 32);
static_assert(sizeof(SmoothingRingBlock) == SmoothingRingBlock::kBytes);
static_assert(
    offsetof(SmoothingRingBlock, dampening) == 40 && offsetof(SmoothingRingBlock, sensitivity) == 72 &&
    offsetof(SmoothingRingBlock, textureSize) == 104 && offsetof(SmoothingRingBlock, labelAnchor) == 112 &&
    offsetof(SmoothingRingBlock, orientation) == 120 && offsetof(SmoothingRingBlock, labelDistance) == 164 &&
    offsetof(SmoothingRingBlock, dampeningAmount) == 176 && offsetof(SmoothingRingBlock, baseRadius) == 188);

struct SmoothingRingLayout {
    SmoothingRingBlock block;
    RingPlacement placement;
    // Radii by amount (kSmoothingDampening, kSmoothingSensitivity).
    double inner[2] = {};
    double outer[2] = {};
};

SmoothingRingLayout LayOutSmoothingRing(const RingPlacementInputs& in, int selected, float dampening,
                                        float sensitivity, const TRGBColor& controls);
// "Dampening:80.0%" and "Sensitivity: 70.0%", as the bands' tool tips read.
std::u16string SmoothingToolTip(int amount, float value);

class SmoothingRadialMenuOverlay final : public RingBlockOverlay<SmoothingRingBlock> {
  public:
    static constexpr const char* kShaderFile = "StrokeDampeningUberRingDX10PS.cso";
    static constexpr const char* kShaderName = "DX10 StrokeDampeningUberRingDX10PS";

    static std::shared_ptr<SmoothingRadialMenuOverlay> Create(std::weak_ptr<JournalViewer> viewer,
                                                              std::shared_ptr<GPUResources> hub,
                                                              RadialPageEditingMenuConduit* conduit);

    void UpdateRingState() override;
    // The other amount becomes the one the dial changes.
    void SelectNextParameter();
    int SelectedParameter() const { return selected_; }
    const SmoothingRingLayout& RingLayout() const { return layout_; }
    std::u16string Label() const { return pending_.common.readoutLine; }

  private:
    SmoothingRadialMenuOverlay(std::weak_ptr<JournalViewer> viewer, std::shared_ptr<GPUResources> hub,
                               RadialPageEditingMenuConduit* conduit);
    void MovePositions(SmoothingRingBlock& block, float dx, float dy) const override;

    std::weak_ptr<JournalViewer> viewer_;
    int selected_ = kSmoothingDampening;
    SmoothingRingLayout layout_;
};

}  // namespace tamborelle
