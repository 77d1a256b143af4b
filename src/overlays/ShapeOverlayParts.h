// What the stencil and mask shape overlays share beside the stencil model: the
// view state they lay a shape out in, the hover test on the drawn handle
// discs, the pixel shader draw of one quad, and the hand-over of the newest
// published state to the render thread.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "input/stencil/StencilModel.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

class GPUContext;
class GPUPixelShader;
class GPUResources;
class GPUShaderConstantBuffer;
class ViewTransform;

// The view as a shape overlay lays its shape out in, and the view's target
// size in device pixels.
StencilViewState ShapeViewStateOf(const ViewTransform& view, std::array<double, 2>& targetSize);

// The point lies on one of the layout's drawn handle discs.
bool OnAHandleDisc(const StencilLayout& layout, const DoublePoint& point);

// Draws bounds (target pixels) of a target of targetSize with shader and its
// constants at slot, premultiplied over what is there; unbinds both after.
void DrawShapeQuad(GPUResources& hub, GPUContext& context, const GPUPixelShader& shader,
                   const GPUShaderConstantBuffer& constants, int slot, const DoubleRect& bounds,
                   const std::array<double, 2>& targetSize);

// The constant block a shape overlay last sent to its buffer: an idle frame
// sends nothing, a block goes up only when its bytes differ from the last one
// sent or the buffer is new (Reset). Render thread only.
template <typename Block>
class ShapeBlockUpload {
  public:
    // Sends block through send(block) unless it is what was sent last.
    template <typename Send>
    void Upload(const Block& block, Send&& send) {
        if (valid_ && std::memcmp(&sent_, &block, sizeof(Block)) == 0) {
            return;
        }
        send(block);
        sent_ = block;
        valid_ = true;
        ++count_;
    }
    // The buffer was made anew: the next block goes up whatever it holds.
    void Reset() { valid_ = false; }
    std::uint64_t Count() const { return count_; }

  private:
    Block sent_{};
    bool valid_ = false;
    std::uint64_t count_ = 0;
};

// The newest state the interface thread published, taken by the render thread.
// State has a visible flag; a hidden state is published once until a shown one.
template <typename State>
class ShapeRenderHandoff {
  public:
    // Publishes what make() builds unless it is hidden and a hidden one was
    // published already.
    template <typename Make>
    void Publish(bool shown, Make&& make) {
        std::lock_guard lock(mutex_);
        if (!shown && hiddenPublished_) {
            return;
        }
        published_ = make();
        dirty_ = true;
        hiddenPublished_ = !shown;
    }
    State Published() const {
        std::lock_guard lock(mutex_);
        return published_;
    }
    // Render thread: the newest published state becomes the drawn one.
    void Take() {
        std::lock_guard lock(mutex_);
        if (dirty_) {
            drawn_ = published_;
            dirty_ = false;
            redrawWanted_ = true;
        }
    }
    // The published state is taken again (device resources made anew).
    void Republish() {
        std::lock_guard lock(mutex_);
        dirty_ = true;
    }
    bool RedrawWanted() const { return redrawWanted_; }
    // Render thread, as it draws.
    const State& Drawn() {
        redrawWanted_ = false;
        return drawn_;
    }

  private:
    mutable platform::LeveledMutex<platform::LockLevel::OverlayState> mutex_;
    State published_;
    bool dirty_ = true;
    bool hiddenPublished_ = false;
    State drawn_;
    bool redrawWanted_ = false;
};

}  // namespace tamborelle
