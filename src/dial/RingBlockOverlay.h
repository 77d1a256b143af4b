// A ring whose whole drawing is one shader block, on RingWithBlock's
// hand-over and upload: the one pass over the ring texture with the block's
// positions moved to the texture's origin by the ring itself, its placement
// inputs and what it shows in the debug output. The brush, smoothing and undo
// rings derive from it.
#pragma once

#include <string>

#include "dial/RingCommonLayout.h"
#include "dial/RingWithBlock.h"
#include "gpu/GPUResources.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/strings/Utf8.h"

namespace tamborelle {

template <typename Block>
class RingBlockOverlay : public RingWithBlock<Block> {
    using Base = RingWithBlock<Block>;

  public:
    // The block of the last layout (interface thread).
    const Block& PendingBlock() const { return this->pending_.block; }
    const RingRenderCommon& PendingCommon() const { return this->pending_.common; }

  protected:
    using Base::Base;

    // Where the ring stands now: round the dial, or at its own clamped place.
    RingPlacementInputs PlacementInputs(bool leftHanded) const {
        RingPlacementInputs in;
        const float dpi = this->Hub() ? this->Hub()->Display().LogicalDpi() : 96.0f;
        in.dpi = dpi > 0.0f ? static_cast<double>(dpi) : 96.0;
        in.anchored = this->Anchored();
        in.centreDips = in.anchored ? this->AnchorPosition() : this->ClampedFreePosition();
        in.anchoredHolePixels = this->AnchorHolePixels();
        in.leftHanded = leftHanded;
        return in;
    }
    // What a shown ring shows, once per change, for the debug output.
    void LogShown(const char* prefix, const std::u16string& shown) {
        if (!this->Visible()) {
            lastShown_.clear();
            return;
        }
        if (shown != lastShown_) {
            platform::DebugOutput::Printf("%s%s\n", prefix, platform::Utf16ToUtf8(shown).c_str());
            lastShown_ = shown;
        }
    }

    // Moves the block's positions by (-dx, -dy) into the ring texture.
    virtual void MovePositions(Block& block, float dx, float dy) const = 0;

  private:
    void RenderRingTexture(GPUContext& context, GPUTexture2D& texture, const DoubleRect& dest,
                           GPUPixelShader& shader, GPUShaderConstantBuffer& constants) override {
        Block local = this->drawn_.block;
        MovePositions(local, static_cast<float>(dest.left), static_cast<float>(dest.top));
        this->DrawMovedBlock(context, texture, shader, constants, local);
    }

    std::u16string lastShown_;
};

// Moves one position pair of a block by (-dx, -dy).
inline void MoveRingPosition(float (&point)[2], float dx, float dy) {
    point[0] -= dx;
    point[1] -= dy;
}

}  // namespace tamborelle
