// StrokeBuffer: where a colour brush stroke's dabs land and how they reach the
// layer. It keeps the snapshot of the layer's tiles taken before the stroke
// first touched them (a TileTracker says which are saved), the stroke buffer
// and the scratch copy the dab shader reads under a pass (or, for a stroke
// painted straight into the layer, a copy of the layer), composites the stroke
// buffer over the snapshot into the layer (with the stroke's opacity, blend,
// paper and the page's selection), and puts the snapshot back on cancel.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/color/RGBColorSpace.h"
#include "core/geometry/DoubleRect.h"
#include "core/geometry/LongRect.h"
#include "core/image/GPUPixelFormat.h"
#include "gpu/GPUVertexBuffer.h"
#include "gpu/OverlayShaderBlocks.h"
#include "paint/DabBatch.h"
#include "paint/DabBatchBlocks.h"
#include "paint/DirtyRegion.h"
#include "paint/TileTracker.h"

namespace tamborelle {

class GPUContext;
class GPUPixelShader;
class GPUResources;
class GPUShaderConstantBuffer;
class GPUTexture2D;
struct StrokeSelection;

// The stroke buffer's format: the layer's float or 16-bit depth, or 16 bits.
GPUPixelFormat StrokeBufferFormat(GPUPixelFormat layer);

// The textures a stroke over a layer of that size, format and colour space
// takes (the snapshot, the stroke buffer and its clear tile), made ahead of
// its first stroke and kept in the StrokeTexturePool unless it holds them
// already: a software driver fills a new texture's memory when it is made,
// and a page-sized one costs a first stroke a few hundred milliseconds. On
// the render loop (the caller holds the GPU mutex). How many were made.
int PrepareStrokeTextures(const std::shared_ptr<GPUResources>& hub, std::uint32_t width, std::uint32_t height,
                          GPUPixelFormat format, const RGBColorSpace& colorSpace);

// What the composite of a stroke is made with.
struct StrokeCompositeSetup {
    std::array<float, 4> strokeColor{};
    float strokeOpacity = 1.0f;
    std::int32_t blendCode = 0;
    float maxChannelValue = 1.0f;
    float strokeRandom = 0.0f;
    // The paper applied to the whole stroke, with its block and penetration (or null).
    std::shared_ptr<GPUTexture2D> paper;
    DabPaper paperBlock;
    float penetration = 1.0f;
    std::shared_ptr<GPUPixelShader> shader;
    // The mask shape's page block the composite limits the stroke by (or none).
    std::optional<ShapeOverlayGeometry> maskShape;
    // The composite leaves a pixel whose stroke buffer alpha is 0 as the layer
    // holds it (the over and erase families): a mask's composite then skips
    // the tiles no dab reached.
    bool keepsClearPixels = false;
};

class StrokeBuffer {
  public:
    static constexpr std::int32_t kTileSize = 256;
    // The cells in which a mask's composite follows its dabs: it draws only
    // the cells their rectangles reached, a band along the stroke rather than
    // whole tiles.
    static constexpr std::int32_t kCompositeCell = 32;

    StrokeBuffer() = default;
    // The page-sized textures go back to the StrokeTexturePool.
    ~StrokeBuffer();
    StrokeBuffer(const StrokeBuffer&) = delete;
    StrokeBuffer& operator=(const StrokeBuffer&) = delete;

    // The hub, and the count of the stroke's queued GPU work (the textures are
    // handed to another stroke only once it is 0).
    void SetHub(std::shared_ptr<GPUResources> hub, std::shared_ptr<std::atomic<std::int32_t>> pendingWork) {
        hub_ = std::move(hub);
        pendingWork_ = std::move(pendingWork);
    }

    // The stroke's textures over a layer: straight into the layer (direct)
    // or through a buffer whose mask grows in alpha (perStroke) or that holds
    // the painted colour.
    void Create(const GPUTexture2D& layer, bool direct, bool perStroke, const StrokeCompositeSetup& composite,
                GPUContext& immediate);
    // Tracking starts over: no tile is saved, and the buffer's tiles are
    // cleared to the stroke's colour (a mask) or filled from the layer as dabs
    // first reach them.
    void BeginTracking(const GPUTexture2D& layer, const std::array<float, 4>& strokeColor,
                       GPUContext& immediate);
    bool HasSnapshot() const { return snapshot_ != nullptr; }
    void Release();

    // The texture the dabs are drawn into, and the copy of it a pass reads.
    std::shared_ptr<GPUTexture2D> Target(const std::shared_ptr<GPUTexture2D>& layer) const {
        return direct_ ? layer : strokeTexture_;
    }
    // The copy is taken from the pool when first asked for.
    GPUTexture2D* DestinationCopy();

    // Saves the layer's tiles under rect in the snapshot before paint first
    // reaches them (and, for a buffer of painted colour, fills its tiles).
    void BackUpTiles(const LongRect& rect, const std::shared_ptr<GPUTexture2D>& layer, GPUContext& context);
    // The buffer over the snapshot into the layer, inside the rectangles (a
    // mask's only over the tiles its dabs reached, when the composite keeps
    // clear pixels).
    void Composite(const DirtyRegion& region, const std::shared_ptr<GPUTexture2D>& layer,
                   const StrokeSelection& selection, GPUContext& context);
    // The saved tiles back into the layer; the rectangle they cover.
    DoubleRect Restore(const std::shared_ptr<GPUTexture2D>& layer, GPUContext& context);

    const TileTracker& LayerTracker() const { return layerTracker_; }
    bool PaperAtComposite() const { return compositePaper_ != nullptr; }

  private:
    // The parts of rect the composite draws: rect, or for a mask whose
    // composite keeps clear pixels, each row's runs of the cells dabs reached.
    void CompositeRects(const LongRect& rect, std::vector<LongRect>& out) const;
    // The parts in as few draws as the vertex buffer allows (one, mostly).
    void DrawCompositeParts(const std::vector<LongRect>& parts, const std::array<double, 2>& size,
                            GPUContext& context);
    // A texture of the layer's size from the pool.
    std::shared_ptr<GPUTexture2D> TakeTexture(int role, const GPUTexture2D& layer,
                                              GPUPixelFormat format) const;
    // Every texture back into the pool.
    void GiveTextures();

    std::shared_ptr<GPUResources> hub_;
    std::shared_ptr<std::atomic<std::int32_t>> pendingWork_;
    bool direct_ = false;
    bool perStroke_ = true;
    bool keepsClearPixels_ = false;
    GPUPixelFormat intermediateFormat_ = GPUPixelFormat::RGBA16;
    std::shared_ptr<GPUPixelShader> compositeShader_;
    std::shared_ptr<GPUTexture2D> compositePaper_;  // the paper the composite applies, or null
    std::shared_ptr<GPUShaderConstantBuffer> strokeBuffer_;
    std::shared_ptr<GPUShaderConstantBuffer> shapeBuffer_;  // the mask shape, or one that keeps all
    StrokeConstants strokeConstants_{};

    std::shared_ptr<GPUTexture2D> snapshot_;         // the layer's tiles before the stroke
    std::shared_ptr<GPUTexture2D> strokeTexture_;    // the stroke buffer
    std::shared_ptr<GPUTexture2D> scratch_;          // under a batch, on the stroke buffer path
    std::shared_ptr<GPUTexture2D> layerCopy_;        // under a batch, on the direct path
    std::shared_ptr<GPUTexture2D> destinationCopy_;  // scratch or layer copy
    std::shared_ptr<GPUTexture2D> clearTile_;        // a mask's first value, copied into each tile it reaches
    TileTracker layerTracker_;
    TileTracker strokeTracker_;
    TileTracker layerCopyTracker_;
    TileTracker reachedCells_;  // kCompositeCell cells under the dabs' rectangles (a cell's tile is cleared)
    std::shared_ptr<GPUVertexBuffer> compositeVertices_;
    std::vector<QuadVertex> compositeVertexData_;
    LongRect savedTiles_;  // the union of the tiles the layer's tracker saved
};

}  // namespace tamborelle
