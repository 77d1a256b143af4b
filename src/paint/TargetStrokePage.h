// A stroke page over a texture of its own and nothing else: no selection, no
// undo step, no modified mark, no invalidation. The hidden warm-up strokes and
// the painting comparisons paint through the page form of an applicator onto one.
#pragma once

#include <memory>

#include "paint/BasePaintApplicator.h"

namespace tamborelle {

class TargetStrokePage final : public StrokePageLink {
  public:
    explicit TargetStrokePage(std::shared_ptr<GPUTexture2D> target) : target_(std::move(target)) {}
    std::shared_ptr<GPUTexture2D> LayerTextureForWriting(GPUContext&) override { return target_; }
    StrokeSelection SelectionForWriting(GPUContext&) override { return {}; }
    void RecordStrokeUndo(const DirtyTileBitmap&, ToolType) override {}
    void MarkLayerWrittenOnGPU() override {}
    void MarkLayerWrittenAfterCommit() override {}
    void MarkModified() override {}
    void InvalidateRect(const DoubleRect&) override {}

  private:
    std::shared_ptr<GPUTexture2D> target_;
};

}  // namespace tamborelle
