// The part of a ring that only its block's type sets apart: the state it
// publishes (block and common part), the hand-over to the render thread
// (newest wins, a skipped snapshot's dirty flag kept), and the block's upload
// with its points moved into the ring texture.
#pragma once

#include <initializer_list>
#include <mutex>
#include <utility>

#include "dial/RadialRingOverlay.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "overlays/ShapeOverlayParts.h"

namespace tamborelle {

template <typename Block>
class RingWithBlock : public RadialRingOverlay {
  public:
    std::uint64_t BlockUploads() const { return upload_.Count(); }
    // The readout line the last published state carries.
    const std::u16string& ReadoutLine() const { return pending_.common.readoutLine; }

  protected:
    struct RenderState {
        Block block;
        RingRenderCommon common;
    };

    using RadialRingOverlay::RadialRingOverlay;

    // Publishes pending_ (interface thread).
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

    // Clears the texture and draws the drawn block by shader, the block's
    // points (members of two floats) moved to the texture's origin first.
    void DrawBlock(GPUContext& context, GPUTexture2D& texture, const DoubleRect& dest, GPUPixelShader& shader,
                   GPUShaderConstantBuffer& constants, std::initializer_list<float (Block::*)[2]> points) {
        Block local = drawn_.block;
        for (const auto point : points) {
            (local.*point)[0] = static_cast<float>(static_cast<double>((local.*point)[0]) - dest.left);
            (local.*point)[1] = static_cast<float>(static_cast<double>((local.*point)[1]) - dest.top);
        }
        DrawMovedBlock(context, texture, shader, constants, local);
    }

    // Clears the texture and draws this block, its points already in the
    // texture's place; the block is uploaded only when it changed.
    void DrawMovedBlock(GPUContext& context, GPUTexture2D& texture, GPUPixelShader& shader,
                        GPUShaderConstantBuffer& constants, const Block& local) {
        RenderTargetStateSaver saved(context);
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
    std::size_t ConstantBlockBytes() const override { return sizeof(Block); }
    void ForgetUploadedBlock() override { upload_.Reset(); }

    RenderState pending_;
    RenderState drawn_;

  private:
    RenderState published_;
    bool fresh_ = false;
    ShapeBlockUpload<Block> upload_;
};

}  // namespace tamborelle
