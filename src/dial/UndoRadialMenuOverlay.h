// The undo ring: while the dial's Undo item is current, one full-circle band
// whose arc is the share of the page's history now undone (it ends at the
// hand's side, at the top of the right side for a right-handed user, and
// reaches back round the ring), and a label with the share still in effect
// ("72.0%"). The ring counts no steps: it asks the page-editing conduit for
// the undo fraction the dial's undo consumer keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/color/TRGBColor.h"
#include "dial/RingBlockOverlay.h"
#include "dial/RingCommonLayout.h"

namespace tamborelle {

class JournalViewer;

// The block of UndoUberRingDX10PS.frag (std140, 128 bytes); positions marked *
// are moved into the ring texture before the draw.
struct UndoRingBlock {
    static constexpr std::size_t kBytes = 128;
    float tint[4] = {};                         // 0: controls colour x 0.8, alpha 0.8
    float track[4] = {0.5f, 0.5f, 0.5f, 1.0f};  // 16
    float centre[2] = {};                       // 32 *
    float inner = 0;                            // 40: the base radius
    float outer = 0;                            // 44
    float arcStart[2] = {};                     // 48: cos, sin
    float arcEnd[2] = {};                       // 56
    std::int32_t textureSize[2] = {};           // 64
    float labelAnchor[2] = {};                  // 72 *
    float orientation[2] = {1.0f, 0.0f};        // 80: cos, sin
    float labelDistance = 0;                    // 88
    float arcValue = 0;                         // 92: 1 - the undo fraction
    float orientationTurn = 0;                  // 96: orientation in [0, 360) / 360
    float baseRadius = 0;                       // 100
    float reserved[6] = {};                     // 104
};
static_assert(sizeof(UndoRingBlock) == UndoRingBlock::kBytes);
static_assert(offsetof(UndoRingBlock, inner) == 40 && offsetof(UndoRingBlock, arcStart) == 48 &&
              offsetof(UndoRingBlock, textureSize) == 64 && offsetof(UndoRingBlock, labelAnchor) == 72 &&
              offsetof(UndoRingBlock, labelDistance) == 88 && offsetof(UndoRingBlock, arcValue) == 92 &&
              offsetof(UndoRingBlock, baseRadius) == 100);

struct UndoRingLayout {
    UndoRingBlock block;
    RingPlacement placement;
    double inner = 0.0;
    double outer = 0.0;
};

// The ring for an undo fraction f (the share in effect): the band 7 mm wide
// round the dial, 5 mm free; the arc v = 1 - f of the circle ending at
// orientation - 90 degrees.
UndoRingLayout LayOutUndoRing(const RingPlacementInputs& in, float undoFraction, const TRGBColor& controls);

class UndoRadialMenuOverlay final : public RingBlockOverlay<UndoRingBlock> {
  public:
    static constexpr const char* kShaderFile = "UndoUberRingDX10PS.cso";
    static constexpr const char* kShaderName = "DX10 UndoUberRingDX10PS";

    static std::shared_ptr<UndoRadialMenuOverlay> Create(std::weak_ptr<JournalViewer> viewer,
                                                         std::shared_ptr<GPUResources> hub,
                                                         RadialPageEditingMenuConduit* conduit);

    void UpdateRingState() override;
    const UndoRingLayout& RingLayout() const { return layout_; }
    // The label the last layout made ("100.0%").
    std::u16string Label() const { return pending_.common.readoutLine; }

  private:
    UndoRadialMenuOverlay(std::weak_ptr<JournalViewer> viewer, std::shared_ptr<GPUResources> hub,
                          RadialPageEditingMenuConduit* conduit);
    void MovePositions(UndoRingBlock& block, float dx, float dy) const override;

    std::weak_ptr<JournalViewer> viewer_;
    RadialPageEditingMenuConduit* conduit_;
    UndoRingLayout layout_;
};

}  // namespace tamborelle
