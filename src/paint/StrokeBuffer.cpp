/*
 * Carries one stroke's pixels between the dabs and the layer. Create borrows textures from the
 * shared pool and fills the constant blocks, BeginTracking starts the tile grids, and from then on
 * BackUpTiles has to see a rectangle before it is painted. Composite blends the snapshot of the
 * untouched layer with the stroke texture into the layer, Restore copies the snapshot back, and
 * Release returns the textures. Borrowed textures arrive with old pixels, so the tile grids decide
 * which parts of them mean something. A direct stroke has no stroke texture and skips compositing.
 */
#include "paint/StrokeBuffer.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/image/LongPoint.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDevice.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/GPUVertexShader.h"
#include "gpu/TextureDrawState.h"
#include "paint/BasePaintApplicator.h"
#include "paint/PaintRects.h"
#include "paint/StrokeTexturePool.h"

namespace tamborelle {

namespace {

// The block of a stroke without a mask shape (the erase composite reads one all
// the same): outside clipping of a point far off the page keeps every pixel.
ShapeOverlayGeometry KeepEverything() {
    ShapeOverlayGeometry block;
    block.kind = 5;
    block.centre[0] = -1.0e6f;
    block.centre[1] = -1.0e6f;
    block.outside = 0.0f;
    return block;
}

}  // namespace

// Half-float layers keep a half-float buffer and the others get RGBA16. Even a one-channel RHalf
// layer gets four channels, since a per-stroke buffer holds colour in RGB and the mask in alpha.
GPUPixelFormat StrokeBufferFormat(GPUPixelFormat layer) {
    using enum GPUPixelFormat;
    if (layer == RGBAHalf || layer == RHalf || layer == RGHalf) {
        return RGBAHalf;
    }
    return RGBA16;
}

// Readies the pool before a stroke starts, with the sizes and formats Create will ask for; a
// difference between the two would leave the prepared textures unused. Returns how many of the
// three Prepare calls reported true, 0 to 3, and 0 for a missing hub or an empty page. Scratch and
// layer copy are left out, as they are taken only on demand.
int PrepareStrokeTextures(const std::shared_ptr<GPUResources>& hub, std::uint32_t width, std::uint32_t height,
                          GPUPixelFormat format, const RGBColorSpace& colorSpace) {
    if (!hub || width < 1 || height < 1) {
        return 0;
    }
    StrokeTexturePool& pool = StrokeTexturePool::Shared();
    const GPUPixelFormat buffer = StrokeBufferFormat(format);
    const auto side = static_cast<std::uint32_t>(StrokeBuffer::kTileSize);
    // An array rather than a chain of && so that a false from one call does not keep the next from
    // running.
    const bool made[] = {
        pool.Prepare(static_cast<int>(StrokeTextureRole::Snapshot), width, height, format, colorSpace, hub),
        pool.Prepare(static_cast<int>(StrokeTextureRole::StrokeBuffer), width, height, buffer, colorSpace,
                     hub),
        pool.Prepare(static_cast<int>(StrokeTextureRole::ClearTile), side, side, buffer, colorSpace, hub)};
    return static_cast<int>(std::count(std::begin(made), std::end(made), true));
}

StrokeBuffer::~StrokeBuffer() {
    GiveTextures();
}

// Takes the copy texture on first use, so strokes that never ask for it do not hold one. A direct
// stroke needs the layer's own format, a buffered one the format of the stroke texture. No pixels
// are copied here. Gives null before Create and after Release, when there is no snapshot to take
// the size from.
GPUTexture2D* StrokeBuffer::DestinationCopy() {
    if (!destinationCopy_ && snapshot_) {
        const GPUTexture2D& layer = *snapshot_;  // the layer's size, format and colour space
        if (direct_) {
            layerCopy_ = TakeTexture(static_cast<int>(StrokeTextureRole::LayerCopy), layer, layer.Format());
            destinationCopy_ = layerCopy_;
        } else {
            scratch_ = TakeTexture(static_cast<int>(StrokeTextureRole::Scratch), layer, intermediateFormat_);
            destinationCopy_ = scratch_;
        }
    }
    return destinationCopy_.get();
}

std::shared_ptr<GPUTexture2D> StrokeBuffer::TakeTexture(int role, const GPUTexture2D& layer,
                                                        GPUPixelFormat format) const {
    return StrokeTexturePool::Shared().Take(role, layer.Width(), layer.Height(), format, layer.ColorSpace(),
                                            hub_);
}

void StrokeBuffer::GiveTextures() {
    // This is a second owner of scratch_ or layerCopy_. Left set, it would let DestinationCopy go
    // on returning a texture that already went back to the pool.
    destinationCopy_.reset();
    StrokeTexturePool& pool = StrokeTexturePool::Shared();
    const std::pair<StrokeTextureRole, std::shared_ptr<GPUTexture2D>*> kept[] = {
        {StrokeTextureRole::Snapshot, &snapshot_},
        {StrokeTextureRole::StrokeBuffer, &strokeTexture_},
        {StrokeTextureRole::Scratch, &scratch_},
        {StrokeTextureRole::LayerCopy, &layerCopy_},
        {StrokeTextureRole::ClearTile, &clearTile_}};
    // The pairs hold pointers to the members, so the loop empties the members themselves and a
    // second call, such as the destructor's after Release, gives nothing back twice.
    for (const auto& [role, texture] : kept) {
        if (*texture) {
            pool.Give(static_cast<int>(role), std::move(*texture), pendingWork_, hub_);
            texture->reset();
        }
    }
}

// Needs hub_ to be set. May run again on the same object: textures from the earlier run go back to
// the pool before new ones are taken. The layer supplies only its size, format and colour space;
// no pixel of it is read yet.
void StrokeBuffer::Create(const GPUTexture2D& layer, bool direct, bool perStroke,
                          const StrokeCompositeSetup& composite, GPUContext& immediate) {
    direct_ = direct;
    perStroke_ = perStroke;
    keepsClearPixels_ = composite.keepsClearPixels;
    compositeShader_ = composite.shader;
    compositePaper_ = composite.paper;
    const std::uint32_t width = layer.Width();
    const std::uint32_t height = layer.Height();
    const GPUPixelFormat format = layer.Format();
    intermediateFormat_ = StrokeBufferFormat(format);

    const ShapeOverlayGeometry shape = composite.maskShape.value_or(KeepEverything());
    shapeBuffer_ =
        GPUShaderConstantBuffer::CreateImmutable(ShapeOverlayGeometry::kBytes, &shape, hub_->Device());
    strokeConstants_ = {};
    strokeConstants_.width = static_cast<float>(width);
    strokeConstants_.height = static_cast<float>(height);
    strokeConstants_.r = composite.strokeColor[0];
    strokeConstants_.g = composite.strokeColor[1];
    strokeConstants_.b = composite.strokeColor[2];
    strokeConstants_.strokeOpacity = composite.strokeOpacity;
    // Ones stand in all the paper slots when the composite has no paper; paperOn is then left at
    // its default.
    strokeConstants_.paper.fill(1.0f);
    if (compositePaper_) {
        const DabPaper& paper = composite.paperBlock;
        for (std::size_t i = 0; i < 4; ++i) {
            strokeConstants_.paper[i] = paper.matrix[i];
        }
        strokeConstants_.paper[4] = paper.offsetX;
        strokeConstants_.paper[5] = paper.offsetY;
        strokeConstants_.paper[6] = paper.scale;
        // The scale as a power of two: 0.5 gives log2(2) = 1, 0.25 gives 2, and 2 gives −1.
        // Expects a positive scale.
        strokeConstants_.paper[7] = paper.scale != 1.0f ? std::log2(1.0f / paper.scale) : 0.0f;
        strokeConstants_.penetration = composite.penetration;
        strokeConstants_.paperOn = 1;
    }
    strokeConstants_.one = 1.0f;
    strokeConstants_.strokeRandom = composite.strokeRandom;
    strokeConstants_.maxChannelValue = composite.maxChannelValue;
    strokeConstants_.blendCode = composite.blendCode;
    strokeBuffer_ = GPUShaderConstantBuffer::Create(sizeof(StrokeConstants), hub_->Device());
    strokeBuffer_->WriteContents(&strokeConstants_, sizeof strokeConstants_, immediate);

    // Kept from an earlier stroke on a page of this size when there was one;
    // their pixels are that stroke's until a tile is first reached.
    GiveTextures();
    snapshot_ = TakeTexture(static_cast<int>(StrokeTextureRole::Snapshot), layer, format);
    if (!direct_) {
        strokeTexture_ =
            TakeTexture(static_cast<int>(StrokeTextureRole::StrokeBuffer), layer, intermediateFormat_);
        // Only a per-stroke mask starts from clear tiles. Per tip, the tiles are filled from the
        // layer instead, so no clear tile is taken.
        if (perStroke_) {
            clearTile_ =
                StrokeTexturePool::Shared().Take(static_cast<int>(StrokeTextureRole::ClearTile), kTileSize,
                                                 kTileSize, intermediateFormat_, layer.ColorSpace(), hub_);
        }
    }
}

// Runs after Create, because it looks at the textures taken there, and before the first
// BackUpTiles. It forgets the saved tiles of an earlier stroke; otherwise their stale pixels would
// pass for this layer's.
void StrokeBuffer::BeginTracking(const GPUTexture2D& layer, const std::array<float, 4>& strokeColor,
                                 GPUContext& immediate) {
    const auto width = static_cast<std::int32_t>(layer.Width());
    const auto height = static_cast<std::int32_t>(layer.Height());
    layerTracker_.Start(width, height, kTileSize, kTileSize);
    savedTiles_ = {};
    if (direct_ || !strokeTexture_) {
        return;
    }
    strokeTracker_.Start(width, height, kTileSize, kTileSize);
    reachedCells_.Start(width, height, kCompositeCell, kCompositeCell);
    if (perStroke_ && clearTile_) {
        // The mask grows in alpha; the colour channels hold the stroke's colour.
        clearTile_->Clear(TRGBColor(strokeColor[0], strokeColor[1], strokeColor[2]), 0.0f, immediate);
    }
}

// Ends the stroke. With the snapshot gone Restore does nothing, and with the stroke texture gone
// neither does Composite, so a cancelled stroke must be restored before this call.
void StrokeBuffer::Release() {
    layerTracker_.Release();
    strokeTracker_.Release();
    layerCopyTracker_.Release();
    reachedCells_.Release();
    compositePaper_.reset();
    GiveTextures();
}

// Has to run before anything is drawn in rect: the snapshot must hold the layer as it was before
// the stroke, and the stroke texture must lose its old pixels before a dab lands on them.
// savedTiles_ collects the bounds that Restore reports.
void StrokeBuffer::BackUpTiles(const LongRect& rect, const std::shared_ptr<GPUTexture2D>& layer,
                               GPUContext& context) {
    layerTracker_.BackUpRect(rect, savedTiles_, [&](const LongRect& tile) {
        snapshot_->CopyRegionFrom(layer, LongPoint{tile.left, tile.top}, tile, context);
    });
    if (!direct_ && strokeTexture_) {
        LongRect touched;
        strokeTracker_.BackUpRect(rect, touched, [&](const LongRect& tile) {
            // Per tip the dabs blend over the layer's own pixels, so the tile starts as a copy of
            // them. Per stroke it starts as the stroke's colour with zero alpha.
            if (!perStroke_) {
                strokeTexture_->CopyRegionFrom(layer, LongPoint{tile.left, tile.top}, tile, context);
            } else if (clearTile_) {
                // The source always begins at the clear tile's corner and has the size of the
                // target: tile {512, 0, 600, 256} is filled from {0, 0, 88, 256}.
                strokeTexture_->CopyRegionFrom(clearTile_, LongPoint{tile.left, tile.top},
                                               LongRect{0, 0, tile.right - tile.left, tile.bottom - tile.top},
                                               context);
            }
        });
        // Marked after its tile is cleared: a marked cell never shows an
        // earlier stroke's mask.
        LongRect cells;
        reachedCells_.BackUpRect(rect, cells, [](const LongRect&) {});
    }
}

// Appends to out the parts of rect worth compositing. Expects a rect that is clipped to the page
// and not empty. Marked cells side by side in a row become one rectangle; rows are not joined.
void StrokeBuffer::CompositeRects(const LongRect& rect, std::vector<LongRect>& out) const {
    // A composite that changes pixels even under a clear mask needs the whole rectangle, and so
    // does a per-tip stroke.
    if (!perStroke_ || !keepsClearPixels_ || reachedCells_.TilesAcross() < 1) {
        out.push_back(rect);
        return;
    }
    // Outside the cells the dabs' rectangles reached the mask is clear (or,
    // in a tile no dab reached, holds an earlier stroke's): the composite
    // leaves the layer as it is there, so it is not drawn.
    const std::int32_t c0 = std::max(rect.left / kCompositeCell, 0);
    // Right and bottom are exclusive, hence the − 1. If cells were 64 wide, a rect from 100 to 320
    // would cover columns 1 to 319 / 64 = 4; without it column 5 would be visited for nothing.
    const std::int32_t c1 = std::min((rect.right - 1) / kCompositeCell, reachedCells_.TilesAcross() - 1);
    const std::int32_t r0 = std::max(rect.top / kCompositeCell, 0);
    const std::int32_t r1 = std::min((rect.bottom - 1) / kCompositeCell, reachedCells_.TilesDown() - 1);
    for (std::int32_t row = r0; row <= r1; ++row) {
        std::int32_t column = c0;
        while (column <= c1) {
            if (!reachedCells_.IsSaved(column, row)) {
                ++column;
                continue;
            }
            LongRect run = reachedCells_.TileRect(column, row);
            while (column + 1 <= c1 && reachedCells_.IsSaved(column + 1, row)) {
                ++column;
                run = UnionOfRects(run, reachedCells_.TileRect(column, row));
            }
            ++column;
            // Cells reach past the rectangle asked for, so the run is cut back to it.
            const LongRect part{std::max(run.left, rect.left), std::max(run.top, rect.top),
                                std::min(run.right, rect.right), std::min(run.bottom, rect.bottom)};
            if (part.left < part.right && part.top < part.bottom) {
                out.push_back(part);
            }
        }
    }
}

// Draws each part at its own place, reading the sources at the same pixels. Render target, shader
// and textures must already be bound. A lone part goes through the hub's quad; several share a
// vertex buffer, made once and kept for later flushes.
void StrokeBuffer::DrawCompositeParts(const std::vector<LongRect>& parts, const std::array<double, 2>& size,
                                      GPUContext& context) {
    const std::shared_ptr<GPUVertexShader> vertexShader = hub_->Device().AffineQuadVertexShader();
    if (!vertexShader || parts.empty()) {
        return;
    }
    if (parts.size() == 1) {
        hub_->DrawQuad(ToDouble(parts[0]), ToDouble(parts[0]), size, size, context);
        return;
    }
    // Each write gives the buffer fresh storage: kept under the allocator's
    // mapping threshold (36 KiB), so a flush does not map and fault in pages.
    constexpr std::size_t kQuadsPerDraw = 256;
    if (!compositeVertices_) {
        compositeVertices_ = GPUVertexBuffer::MakeDynamicTriangleList(
            hub_->Device(), static_cast<std::uint32_t>(kQuadsPerDraw * 6));
    }
    // 600 parts make three draws of 256, 256 and 88 quads, or 1536, 1536 and 528 vertices.
    for (std::size_t first = 0; first < parts.size(); first += kQuadsPerDraw) {
        compositeVertexData_.clear();
        for (std::size_t i = first; i < std::min(parts.size(), first + kQuadsPerDraw); ++i) {
            const LongRect& part = parts[i];
            // The texture coordinates of the strip quads: the same pixels of the sources.
            AppendRectTriangles(
                compositeVertexData_, part, size[0], size[1],
                {static_cast<float>(part.left / size[0]), static_cast<float>(part.right / size[0])},
                {static_cast<float>(part.top / size[1]), static_cast<float>(part.bottom / size[1])});
        }
        // Each batch is drawn before the next one overwrites the buffer, and only the vertices
        // written this time are counted.
        compositeVertices_->WriteFirstBytes(compositeVertexData_.data(),
                                            compositeVertexData_.size() * sizeof(QuadVertex), context);
        context.DrawStrip(*vertexShader, *compositeVertices_,
                          static_cast<std::uint32_t>(compositeVertexData_.size()));
    }
}

// Neither input is the layer itself: each flush starts again from the snapshot and the whole
// stroke so far, so flushing the same area repeatedly does not build the paint up.
void StrokeBuffer::Composite(const DirtyRegion& region, const std::shared_ptr<GPUTexture2D>& layer,
                             const StrokeSelection& selection, GPUContext& context) {
    if (direct_ || !compositeShader_ || !strokeTexture_) {
        return;
    }
    GPUDeviceResources& objects = DrawObjects(hub_->Device());
    const std::array<double, 2> size{static_cast<double>(layer->Width()),
                                     static_cast<double>(layer->Height())};
    std::vector<LongRect> parts;
    for (const DoubleRect& r : region.rects) {
        if (!r.IsEmpty()) {
            // Rounds outward before clipping, so an edge at 10.2 to 20.5 covers pixels 10 to 21
            // and no partly touched pixel is missed. A rectangle wholly off the page ends up empty
            // and is dropped.
            const LongRect clipped =
                ClipTo(ToLong(r), static_cast<std::int32_t>(size[0]), static_cast<std::int32_t>(size[1]));
            if (!clipped.IsEmpty()) {
                CompositeRects(clipped, parts);
            }
        }
    }
    // A part may cover tiles no dab reached, whose snapshot and mask are still old, so they are
    // filled before being read. This follows CompositeRects on purpose: it marks the cells it is
    // given, and marking the full rectangles first would leave nothing to skip.
    for (const LongRect& part : parts) {
        BackUpTiles(part, layer, context);
    }
    ResetBlending(context);
    context.SetRenderTarget(layer->GetTexture(), static_cast<int>(layer->Width()),
                            static_cast<int>(layer->Height()));
    BindVertexIdentity(hub_->Device(), context);
    BindPixelTexture(context, 0, *snapshot_);
    BindPixelTexture(context, 1, *strokeTexture_);
    for (std::uint32_t slot = 0; slot < 5; ++slot) {
        BindSampler(context, slot, objects.PointClampSampler);
    }
    // Comes after the sampler loop, which would otherwise put point clamping back on slot 2; the
    // paper repeats across the page and so needs wrapping.
    if (compositePaper_) {
        BindPixelTexture(context, 2, *compositePaper_);
        BindSampler(context, 2, objects.LinearWrapSampler);
    }
    BindPixelShader(context, *compositeShader_);
    BindPixelConstants(context, 0, strokeBuffer_);
    BindPixelConstants(context, 2, shapeBuffer_);
    // Block 4 is {a selection is bound, it is inverted}; the mask is read at unit 4.
    if (selection.active) {
        // An active selection must come with a mask, as it is dereferenced unchecked.
        BindPixelTexture(context, 4, *selection.mask);
        BindPixelConstants(context, 4,
                           selection.inverted ? objects.PairConstants11 : objects.PairConstants10);
    } else {
        BindPixelConstants(context, 4, objects.PairConstants00);
    }
    DrawCompositeParts(parts, size, context);
    // The snapshot and stroke texture are written again by later backups and dabs, and Direct3D
    // does not let a texture be shader input and output at once.
    UnbindPixelStage(context, 7, 5);
}

// Puts the layer back as it was before the stroke and returns the area to redraw, empty when
// nothing was saved. Marks and snapshot are kept, so a second call copies the same tiles again.
DoubleRect StrokeBuffer::Restore(const std::shared_ptr<GPUTexture2D>& layer, GPUContext& context) {
    if (!snapshot_ || !layer || savedTiles_.IsEmpty()) {
        return {};
    }
    for (std::int32_t row = 0; row < layerTracker_.TilesDown(); ++row) {
        for (std::int32_t column = 0; column < layerTracker_.TilesAcross(); ++column) {
            // Tiles that were not saved hold pixels of some earlier use in the snapshot; copying
            // the whole texture would paint those into the layer.
            if (layerTracker_.IsSaved(column, row)) {
                const LongRect tile = layerTracker_.TileRect(column, row);
                layer->CopyRegionFrom(snapshot_, LongPoint{tile.left, tile.top}, tile, context);
            }
        }
    }
    // The bounds of all the saved tiles, which can take in tiles between them that were never
    // touched.
    return ToDouble(savedTiles_);
}

}  // namespace tamborelle
