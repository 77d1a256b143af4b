// A ring whose whole drawing is one shader block: the snapshot hand-over of
// the block with the base's common part (newest wins, a skipped dirty state
// keeps its flag), the block's upload only when it changed, and the one pass
// over the ring texture with the block's positions moved to the texture's
// origin. The smoothing and undo rings derive from it.
#pragma once

#include <mutex>
#include <string>

#include "dial/RingCommonLayout.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/strings/Utf8.h"

#include "dial/RadialRingOverlay.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "overlays/ShapeOverlayParts.h"

namespace tamborelle {

template <typename Block>
class RingBlockOverlay : public RadialRingOverlay {
  public:
    // The block of the last layout (interface thread).
    const Block& PendingBlock() const { return pending_.block; }
    const RingRenderCommon& PendingCommon() const { return pending_.common; }
    std::uint64_t BlockUploads() const { return upload_.Count(); }

  protected:
    using RadialRingOverlay::RadialRingOverlay;

    struct RenderState {
        Block block;
        RingRenderCommon common;
    };

    // Where the ring stands now: round the dial, or at its own clamped place.
    RingPlacementInputs PlacementInputs(bool leftHanded) const {
        RingPlacementInputs in;
        const float dpi = Hub() ? Hub()->Display().LogicalDpi() : 96.0f;
        in.dpi = dpi > 0.0f ? static_cast<double>(dpi) : 96.0;
        in.anchored = Anchored();
        in.centreDips = in.anchored ? AnchorPosition() : ClampedFreePosition();
        in.anchoredHolePixels = AnchorHolePixels();
        in.leftHanded = leftHanded;
        return in;
    }
    // What a shown ring shows, once per change, for the debug output.
    void LogShown(const char* prefix, const std::u16string& shown) {
        if (!Visible()) {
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

    void Publish() {
        if (!BeginPublish()) {
            return;
        }
        FillCommon(pending_.common);
        {
            std::lock_guard lock(mutex_);
            const bool skippedDirty = fresh_ && published_.common.dirty;
            published_ = pending_;
            published_.common.dirty = published_.common.dirty || skippedDirty;
            fresh_ = true;
        }
        EndPublish();
    }

    RenderState pending_;

  private:
    bool TakeSnapshot() override {
        if (!fresh_) {
            return false;
        }
        const bool wasDirty = drawn_.common.dirty;
        drawn_ = published_;
        drawn_.common.dirty = drawn_.common.dirty || wasDirty;
        fresh_ = false;
        return true;
    }
    RingRenderCommon& RenderCommon() override { return drawn_.common; }
    void RenderRingTexture(GPUContext& context, GPUTexture2D& texture, const DoubleRect& dest,
                           GPUPixelShader& shader, GPUShaderConstantBuffer& constants) override {
        RenderTargetStateSaver saved(context);
        Block local = drawn_.block;
        MovePositions(local, static_cast<float>(dest.left), static_cast<float>(dest.top));
        upload_.Upload(local,
                       [&](const Block& block) { constants.SetContents(&block, sizeof block, context); });
        const int width = static_cast<int>(texture.Width());
        const int height = static_cast<int>(texture.Height());
        context.SetRenderTargetAndClear(texture.GetTexture(), width, height,
                                        TARGBColor(0.0f, 0.0f, 0.0f, 0.0f));
        const std::array<double, 2> size{static_cast<double>(width), static_cast<double>(height)};
        DrawShapeQuad(*Hub(), context, shader, constants, 0, {0.0, 0.0, size[0], size[1]}, size);
        CountRingPass();
    }
    std::size_t ConstantBlockBytes() const override { return sizeof(Block); }
    void ForgetUploadedBlock() override { upload_.Reset(); }

    RenderState published_;
    bool fresh_ = false;
    RenderState drawn_;
    ShapeBlockUpload<Block> upload_;
    std::u16string lastShown_;
};

// Moves one position pair of a block by (-dx, -dy).
inline void MoveRingPosition(float (&point)[2], float dx, float dy) {
    point[0] -= dx;
    point[1] -= dy;
}

}  // namespace tamborelle
