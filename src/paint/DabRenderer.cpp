/*
 * Turns finished dabs into draws on the stroke's target texture. Add collects dabs in a batch and
 * reports when it is full, and Queue then sends the batch one of three ways: a wet dab is drawn at
 * once, a batch at full accumulation waits for a draw with a larger-value blend, and any other
 * batch waits for a pass that reads a copy of the target. Queue empties one waiting list before it
 * adds to the other, so at most one holds batches and strokes keep their order. DrawQueued draws
 * whatever still waits. BindTipImage belongs before Begin, because Begin writes the bound image's
 * size into the batch.
 */
#include "paint/DabRenderer.h"

#include <algorithm>
#include <cmath>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "brushes/PaperTexture.h"
#include "core/image/LongPoint.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDevice.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/GPUVertexShader.h"
#include "gpu/TextureDrawState.h"
#include "paint/PaintRects.h"
#include "paint/StrokeTexturePool.h"
#include "platform/gl/GLDevice.h"

namespace tamborelle {

namespace {

// A batch joins a pass while the pass's rectangles, shaded for every dab in
// it, cost at most this many more dab-pixels than its batches one pass each:
// about what waiting for one more pass costs on the software device, so small
// dabs share passes and large ones, whose shading outweighs the wait, do not.
constexpr double kPassJoinSlack = 8192.0;

// The sides are converted before they are multiplied, so a large rectangle cannot overflow: 60000
// by 60000 is 3.6 billion, more than 32 bits with a sign can hold.
double AreaOf(const LongRect& r) {
    return r.IsEmpty() ? 0.0 : static_cast<double>(r.right - r.left) * static_cast<double>(r.bottom - r.top);
}

// Compares every copy's rectangle of one batch with every copy's of the other, since a symmetric
// copy can land on another copy's dab. Right and bottom edges are exclusive: columns 0 to 10 and
// 10 to 20 only touch and do not meet. Empty rectangles meet nothing.
bool RectsMeet(const std::array<LongRect, DabBatch::kCopies>& a,
               const std::array<LongRect, DabBatch::kCopies>& b) {
    return std::any_of(a.begin(), a.end(), [&b](const LongRect& x) {
        return std::any_of(b.begin(), b.end(), [&x](const LongRect& y) {
            return !x.IsEmpty() && !y.IsEmpty() && x.left < y.right && y.left < x.right && x.top < y.bottom &&
                   y.top < x.bottom;
        });
    });
}

// Whether every dab of the block lays its mask at accumulation 1, where
// M' = M + max(alpha - M, 0) = max(M, alpha).
bool FullAccumulation(const DabConstants& block) {
    for (int i = 0; i < std::min(block.dabCount, 4); ++i) {
        const auto lane = static_cast<std::size_t>(i);
        // The comparison is exact, and one lane below 1 in either array sends the whole batch to
        // the passes that read the target, because the larger-value blend is equal to the
        // accumulation formula only at 1.
        if (block.accumulation[lane] != 1.0f || block.accumulationTilt[lane] != 1.0f) {
            return false;
        }
    }
    return true;
}

// The quad of a blended dab: the pixels whose centres its shader does not
// discard (docs/painting.md's reach across the roundness), within its rectangle.
LongRect BlendedDabQuad(const DabConstants& block, int lane, const LongRect& rect) {
    const auto at = static_cast<std::size_t>(lane);
    // Roundness widens the reach only above 1. With radius 10, roundness 0.5 gives 10.5 * 1 + 1 =
    // 11.5 pixels, and roundness 2 gives 10.5 * 2 + 1 = 22.
    const double reach = (static_cast<double>(block.outerRadius[at]) + 0.5) *
                             std::max(static_cast<double>(block.roundness[at]), 1.0) +
                         1.0;
    const double x = block.center[at][0];
    const double y = block.center[at][1];
    // Converting an infinite or NaN value to an integer is undefined, so such a dab falls back to
    // its whole rectangle.
    if (!std::isfinite(reach) || !std::isfinite(x) || !std::isfinite(y)) {
        return rect;
    }
    // The edges are rounded outwards so that no partly covered pixel is lost: centre 100.3 with
    // reach 11.5 spans 88 to 112, before the rectangle cuts it.
    const LongRect quad{
        static_cast<std::int32_t>(std::max(std::floor(x - reach), static_cast<double>(rect.left))),
        static_cast<std::int32_t>(std::max(std::floor(y - reach), static_cast<double>(rect.top))),
        static_cast<std::int32_t>(std::min(std::ceil(x + reach), static_cast<double>(rect.right))),
        static_cast<std::int32_t>(std::min(std::ceil(y + reach), static_cast<double>(rect.bottom)))};
    // A dab whose reach misses its rectangle gives crossed edges here, which become an empty quad
    // that the caller skips.
    return quad.left < quad.right && quad.top < quad.bottom ? quad : LongRect{};
}

}  // namespace

// How many dab blocks one blended draw can address, found by dividing the device's uniform block
// limit by the block size. If a block took 512 bytes, a limit of 16384 would give 32, and a limit
// of 65536 would give 128, cut to 96. Without a device to ask, the count of an ordinary pass is
// used.
int DabRenderer::QuadBatchesPerDraw(const GPUDevice& device) {
    constexpr int kMost = 96;
    if (!device.D3DDevice()) {
        return kDabBatchesPerPass;
    }
    const std::int32_t bytes = device.D3DDevice()->Figures().maxUniformBlockSize;
    return std::clamp(bytes / static_cast<std::int32_t>(sizeof(DabConstants)), kDabBatchesPerPass, kMost);
}

DabRenderer::~DabRenderer() {
    ReleaseTipImage();
    GiveTextures();
}

// Side, format and colour space must match what the stroke draws with. The last two come from
// setup_, which is why Begin stores the setup before it takes any texture.
std::shared_ptr<GPUTexture2D> DabRenderer::TakeTexture(int role, std::uint32_t side) const {
    return StrokeTexturePool::Shared().Take(role, side, side, setup_.intermediateFormat, setup_.colorSpace,
                                            hub_);
}

// Hands the wet stroke's textures back to the shared pool and leaves the members empty, so calling
// it again gives nothing back twice.
void DabRenderer::GiveTextures() {
    StrokeTexturePool& pool = StrokeTexturePool::Shared();
    if (wetOutput_) {
        pool.Give(static_cast<int>(StrokeTextureRole::WetOutput), std::move(wetOutput_), pendingWork_, hub_);
        wetOutput_.reset();
    }
    for (std::size_t c = 0; c < pickup_.size(); ++c) {
        // Each copy owns two consecutive roles, the pickup and the previous pickup: copy 0 has the
        // base and base + 1, copy 3 has base + 6 and base + 7. DrawWetDab takes its textures with
        // the same numbering, and the two must stay in step.
        const int role = static_cast<int>(StrokeTextureRole::Pickup) + 2 * static_cast<int>(c);
        for (auto [texture, offset] : {std::pair{&pickup_[c], 0}, std::pair{&previousPickup_[c], 1}}) {
            if (*texture) {
                pool.Give(role + offset, std::move(*texture), pendingWork_, hub_);
                texture->reset();
            }
        }
    }
}

void DabRenderer::BindTipImage(const PaintSpec& spec) {
    // The former image's use is released first, so each acquired use is matched by one release
    // when presets change.
    ReleaseTipImage();
    const std::shared_ptr<GPUCPUTexture2D> tip = spec.Shape()->GetTipTexture();
    if (!tip || tip->Width() < 1 || tip->Height() < 1) {
        return;
    }
    tip->AcquireGPUTexture(hub_);
    // The image is stored before its texture is checked because ReleaseTipImage releases the use
    // only through tipImage_. If there is no texture, the use just acquired is still given back.
    tipImage_ = tip;
    tipTexture_ = tip->GetGPUTexture();
    if (!tipTexture_) {
        ReleaseTipImage();
        return;
    }
    tipMipLimit_ = static_cast<std::int32_t>(tip->LevelTable().size());
    tipPixelSize_ = static_cast<float>(std::max(tip->Width(), tip->Height()));
}

// Can be called at any time and repeatedly: the use is released only while an image is held, and
// the cleared size and mip limit describe a tip without an image.
void DabRenderer::ReleaseTipImage() {
    if (tipImage_) {
        tipImage_->ReleaseGPUTextureUse();
    }
    tipImage_.reset();
    tipTexture_.reset();
    tipMipLimit_ = 0;
    tipPixelSize_ = 0.0f;
}

// Leaves paperTexture_ null whenever the grain cannot or should not be used, and Add then passes
// no paper block to the batch. The source belongs to the caller and is created here on first need,
// so later strokes can use the same one.
void DabRenderer::BindPaper(const PaintSpecParameters& params, std::shared_ptr<PaperTexture>& source) {
    paperTexture_.reset();
    paper_ = {};
    if (!params.ApplyPaperTexture) {
        return;
    }
    if (!source) {
        source = PaperTexture::Create();
    }
    const std::shared_ptr<GPUCPUTexture2D> image = source->GetImage();
    if (!image) {
        return;  // the paper's image is not loaded: the dabs ignore the grain
    }
    image->CreateGPUTexture(hub_);
    paperTexture_ = image->GetGPUTexture();
    if (!paperTexture_) {
        return;
    }
    PaperShaderConstants constants{};
    std::array<double, 6> rotation{};
    source->GetShaderParams(constants, rotation, 1.0f, params.PaperScaleMultiplier, params.PaperShaderMode,
                            params.PaperShaderValueA, params.PaperShaderValueB);
    // Only the first four of the six numbers go into the matrix. The offsets are taken from the
    // shader constants below.
    for (std::size_t i = 0; i < 4; ++i) {
        paper_.matrix[i] = static_cast<float>(rotation[i]);
    }
    // The scale has to be set before the offsets, as both are multiplied by it. With constants[2]
    // at 0.25, constants[0] at 512 and a scale of 2, offsetX becomes 256 pixels.
    paper_.scale = PaperTexelSize(constants[9], constants[8]);
    // The offsets are fractions of the paper's tile; the shader reads pixels.
    paper_.offsetX = constants[2] * constants[0] * paper_.scale;
    paper_.offsetY = constants[3] * constants[1] * paper_.scale;
}

void DabRenderer::SetTipBlock(const PaintSpec& spec) {
    BaseBrushShape& brushShape = *spec.Shape();
    const std::array<double, 2> aspect = brushShape.GetTipAspect();
    const BrushShapeParameters& shape = brushShape.Params();
    // Without an image the tip is the shape's ellipse: diameter 40 and roundness 0.5 give a width
    // of 20, a height of 40 and no extra scaling.
    Vec4 tip{shape.Diameter * shape.Roundness, shape.Diameter, 1.0f, 1.0f};
    if (tipImage_) {
        const float w = static_cast<float>(tipImage_->Width());
        const float h = static_cast<float>(tipImage_->Height());
        // A tip whose content lies inside a larger image is scaled up to it.
        const LongRect content = tipImage_->GetImageBounds();
        const auto cw = static_cast<float>(content.right - content.left);
        const auto ch = static_cast<float>(content.bottom - content.top);
        // An image 256 wide whose content is 128 wide gets a factor of 2. Empty content keeps the
        // factor at 1 and avoids a division by zero.
        tip = {w, h, cw > 0.0f ? w / cw : 1.0f, ch > 0.0f ? h / ch : 1.0f};
    }
    batch_.SetTip(tip, static_cast<float>(aspect[0]), static_cast<float>(aspect[1]));
}

// Prepares everything that stays the same for the whole stroke: target constants, tip profile, wet
// textures, the choice of drawing path and an empty batch. The waiting lists and counts are not
// touched here; RestartCounts clears those.
void DabRenderer::Begin(const DabRendererSetup& setup, const PaintSpec& spec, GPUContext& immediate) {
    setup_ = setup;
    GPUDeviceResources& objects = *hub_->Device().DeviceObjects();
    targetConstants_ = {};
    targetConstants_.width = static_cast<float>(setup.width);
    targetConstants_.height = static_cast<float>(setup.height);
    targetConstants_.maxChannelValue = setup.maxChannelValue;
    targetConstants_.storeSteps = setup.storeKnown ? setup.storeSteps : 0;
    using enum DabShaderFamily;
    const DabShaderFamily family = setup.family;
    // Joining lays overlapping batches in one draw, where the later one cannot read the earlier
    // one's result back from the target. Outside these four families, or when the store is not
    // known, an overlap makes Queue draw the waiting passes first.
    joinBatches_ = !setup.wet && setup.storeKnown &&
                   (family == MaskAccumulate || family == Normal || family == SolidColor || family == Darker);
    if (setup.wet) {
        targetConstants_.pickupWidth = targetConstants_.pickupHeight = static_cast<float>(setup.pickupSize);
    }
    targetBuffer_ = GPUShaderConstantBuffer::Create(sizeof(DabTargetConstants), hub_->Device());
    targetBuffer_->WriteContents(&targetConstants_, sizeof targetConstants_, immediate);
    // These buffers are made once and kept from stroke to stroke, each large enough for a full
    // pass of batches.
    for (auto& buffer : dabBuffers_) {
        if (!buffer) {
            buffer = GPUShaderConstantBuffer::Create(
                static_cast<std::int32_t>(sizeof(DabConstants) * kDabBatchesPerPass), hub_->Device());
        }
    }
    switch (ProfileTableOf(setup.tipProfile)) {
        case 'A':
            tipProfile_ = objects.ProfileTextureA->GetShaderResourceView();
            break;
        case 'B':
            tipProfile_ = objects.ProfileTextureB->GetShaderResourceView();
            break;
        case 'C':
            tipProfile_ = objects.ProfileTextureC->GetShaderResourceView();
            break;
        case 'D':
            tipProfile_ = objects.ProfileTextureD->GetShaderResourceView();
            break;
        default:
            tipProfile_ = objects.ProfileTextureE->GetShaderResourceView();
            break;
    }
    if (setup.wet) {
        // Each copy's pair is made (or kept when its size fits) at that copy's first dab.
        pickupInitialised_.fill(false);
        const auto side = static_cast<std::uint32_t>(setup.pickupSize);
        // The output is kept while its side and format still fit. When they do not, the pickup
        // pairs go back to the pool with it, and each copy takes new ones at its first dab.
        if (!wetOutput_ || wetOutput_->Width() != side || wetOutput_->Format() != setup.intermediateFormat) {
            GiveTextures();
            wetOutput_ = TakeTexture(static_cast<int>(StrokeTextureRole::WetOutput), side);
        }
        wetOutput_->Clear(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, immediate);
    }
    // The blended path needs a dry mask stroke, a known store, a loaded shader and a device. If
    // one is lacking, every dry batch takes the passes that read the target, so this choice
    // affects how the dabs are drawn and not whether they are.
    maxPath_ = !setup.wet && setup.storeKnown && family == MaskAccumulate && maxShader_ &&
               maxShader_->IsLoaded() && hub_->Device().D3DDevice();
    if (maxPath_ && !maxBlend_) {
        maxBlend_ = hub_->Device().D3DDevice()->CreateBlendState(LargerValueBlendDesc());
        // If the blend state cannot be created, the stroke falls back to the reading passes.
        maxPath_ = maxBlend_ != nullptr;
    }
    // Sized once, on the first stroke that takes this path. The blocks are allocated in full
    // because DrawMaxGroups writes them by index; the vertices are only reserved, at four dabs of
    // six vertices for each batch.
    if (maxPath_ && quadBatches_ == 0) {
        quadBatches_ = QuadBatchesPerDraw(hub_->Device());
        quadBlockData_.assign(static_cast<std::size_t>(quadBatches_), DabConstants{});
        quadVertexData_.reserve(static_cast<std::size_t>(quadBatches_) * 4 * 6);
    }
    // A wet dab reads the canvas and the load that the dab before it left behind, so two of them
    // can never share a batch.
    maxDabsPerBatch_ = setup.wet ? 1 : 4;
    batch_.Reset(static_cast<std::int32_t>(setup.width), static_cast<std::int32_t>(setup.height),
                 maxDabsPerBatch_);
    SetTipBlock(spec);
}

// Batches still waiting are dropped here without being drawn, so DrawQueued has to come first if
// they are to reach the target.
void DabRenderer::RestartCounts() {
    dabBounds_ = {};
    strokeDabCount_ = 0;
    strokePassCount_ = 0;
    queued_.clear();
    maxBatches_.clear();
}

// Lets go of what belongs to one stroke. The wet textures and the constant buffers stay for the
// next one, and Begin creates the blend state again when it needs it.
void DabRenderer::Release() {
    targetBuffer_.reset();
    maxBlend_.reset();
    paperTexture_.reset();
    ReleaseTipImage();
}

// Returns true only when the batch has just become full and must go to Queue before the next dab.
// False means either that there is still room or that the dab was not added, so it is no sign of
// failure.
bool DabRenderer::Add(int copyIndex, const DoublePoint& position, const DabRecord& dab,
                      const DabFlipRecord& flip, const std::array<float, 4>& color,
                      const DabTiltShadedParameters& tiltShaded, DirtyRegion& out, DirtyTileBitmap* touched) {
    const LongRect rect = batch_.DabRect(position, dab);
    if (!batch_.Add(copyIndex, position, dab, flip, color, paperTexture_ ? &paper_ : nullptr, tiltShaded, out,
                    touched)) {
        return false;
    }
    dabBounds_ = UnionOfRects(dabBounds_, rect);
    // The lane just filled is the count less one: after the third dab, lane 2. Older entries in
    // higher lanes do no harm, because DrawMaxGroups reads only as many lanes as the block has
    // dabs.
    laneRects_[static_cast<std::size_t>(std::clamp(batch_.Count() - 1, 0, 3))] = rect;
    return batch_.Count() >= maxDabsPerBatch_;
}

void DabRenderer::Queue(const DabPassTarget& pass) {
    if (batch_.IsEmpty()) {
        return;
    }
    if (batchWatcher_) {
        batchWatcher_(batch_.Block());
    }
    // The count is taken before the batch is handed on, because every path below ends with the
    // batch cleared.
    strokeDabCount_ += batch_.Count();
    if (setup_.wet) {
        DrawWetDab(pass);
        ++strokePassCount_;
        nextDabBuffer_ = (nextDabBuffer_ + 1) % kConstantBufferRing;
        return;
    }
    if (maxPath_ && FullAccumulation(batch_.Block())) {
        // The passes that read the target go first, in their order.
        DrawReadPasses(pass);
        QueueMaxBatch(pass);
        batch_.Clear();
        return;
    }
    // Batches waiting for the blend were laid earlier, so they must be in the target before this
    // batch's copy of it is taken.
    DrawMaxGroups(pass);
    // A batch reads the target under its rectangles as it was before the
    // batch. One that meets the last waiting pass is laid after that pass's
    // batches in the same draw; one whose rectangles meet none of the waiting
    // passes' reads the same from a copy taken before all of them are drawn.
    const std::array<LongRect, DabBatch::kCopies>& rects = batch_.Rects();
    // The cost in dab-pixels: each rectangle is shaded for every dab of the batch. Two copies of
    // 100 by 50 pixels with four dabs come to 2 * 5000 * 4 = 40000.
    double work = 0.0;
    for (const LongRect& rect : rects) {
        work += AreaOf(rect) * batch_.Count();
    }
    if (JoinLastPass(work)) {
        batch_.Clear();
        return;
    }
    // Each waiting pass holds its own constant buffer from the ring, so there can be no more
    // passes than buffers. An overlap with any waiting pass also forces a draw, since this batch
    // must see that pass's result.
    if (queued_.size() >= static_cast<std::size_t>(kConstantBufferRing) ||
        std::any_of(queued_.begin(), queued_.end(),
                    [&rects](const QueuedBatch& waiting) { return RectsMeet(waiting.rects, rects); })) {
        DrawReadPasses(pass);
    }
    QueuedBatch& waiting = queued_.emplace_back();
    waiting.blocks[0] = batch_.Block();
    waiting.count = 1;
    waiting.rects = rects;
    waiting.work = work;
    waiting.dabs = batch_.Count();
    waiting.buffer = nextDabBuffer_;
    nextDabBuffer_ = (nextDabBuffer_ + 1) % kConstantBufferRing;
    batch_.Clear();
}

// Tries to add the current batch to the newest waiting pass and changes nothing when it returns
// false. Only the newest can be joined, since adding to an older one would lay this batch before
// dabs that came earlier in the stroke.
bool DabRenderer::JoinLastPass(double work) {
    if (!joinBatches_ || queued_.empty()) {
        return false;
    }
    QueuedBatch& last = queued_.back();
    const std::array<LongRect, DabBatch::kCopies>& rects = batch_.Rects();
    // A batch that does not overlap the last pass gains nothing by joining, because it can wait as
    // a pass of its own and be drawn in the same flush.
    if (last.count >= kDabBatchesPerPass || !RectsMeet(last.rects, rects)) {
        return false;
    }
    std::array<LongRect, DabBatch::kCopies> joined{};
    double area = 0.0;
    for (std::size_t c = 0; c < joined.size(); ++c) {
        joined[c] = UnionOfRects(last.rects[c], rects[c]);
        area += AreaOf(joined[c]);
    }
    const int dabs = last.dabs + batch_.Count();
    // Take two batches of four dabs, each 100 by 100, so 40000 of work apiece. Shifted by 10
    // pixels, the union costs 11000 * 8 = 88000, within 80000 + 8192, and they join; shifted by 11
    // it costs 88800 and they do not. The grown rectangles must also stay clear of the other
    // waiting passes, since all of them read a copy taken before any is drawn.
    if (area * dabs > last.work + work + kPassJoinSlack ||
        std::any_of(queued_.begin(), queued_.end() - 1,
                    [&joined](const QueuedBatch& waiting) { return RectsMeet(waiting.rects, joined); })) {
        return false;
    }
    last.blocks[static_cast<std::size_t>(last.count++)] = batch_.Block();
    last.rects = joined;
    // The sum of the separate costs is kept, not the cost of the union, so the slack covers the
    // whole pass and does not grow with each batch that joins.
    last.work += work;
    last.dabs = dabs;
    return true;
}

// Binds all that a dab shader reads, the same way for the three drawing paths. A null destination
// or pickup leaves its slot as it is: the blended path passes neither, and the reading passes have
// no pickup.
void DabRenderer::BindDabPass(GPUContext& context, const GPUPixelShader& shader,
                              const GPUTexture2D* destination, const GPUTexture2D* pickup,
                              std::span<const DabConstants> blocks,
                              const std::shared_ptr<GPUShaderConstantBuffer>& constants) {
    GPUDeviceResources& objects = DrawObjects(hub_->Device());
    BindVertexIdentity(hub_->Device(), context);
    if (destination != nullptr) {
        BindPixelTexture(context, 0, *destination);
    }
    BindPixelTexture(context, 1, tipProfile_);
    if (paperTexture_) {
        BindPixelTexture(context, 2, *paperTexture_);
    }
    if (pickup != nullptr) {
        BindPixelTexture(context, 3, *pickup);
    }
    if (tipTexture_) {
        BindPixelTexture(context, 4, *tipTexture_);
    }
    BindSampler(context, 0, objects.PointClampSampler);
    BindSampler(context, 1, objects.LinearClampSampler);
    BindSampler(context, 2, objects.LinearWrapSampler);
    BindSampler(context, 3, objects.PointClampSampler);
    BindSampler(context, 4, objects.LinearBorderSampler);  // the tip image reads 0 outside
    BindPixelShader(context, shader);
    // Only the given blocks are uploaded, so the shader must not rely on anything after them. That
    // is why a pass that is not full sends a closing block of count 0.
    constants->WriteFirstBytes(blocks.data(), blocks.size_bytes(), context);
    BindPixelConstants(context, 0, constants);
    BindPixelConstants(context, 1, nullptr);
    BindPixelConstants(context, 2, targetBuffer_);
}

// Keeps copies of the block and the lane rectangles, because Queue clears the batch straight
// afterwards. A full list is drawn first to make room.
void DabRenderer::QueueMaxBatch(const DabPassTarget& pass) {
    if (maxBatches_.size() >= static_cast<std::size_t>(kBlendedBatchLimit)) {
        DrawMaxGroups(pass);
    }
    BlendedBatch& queued = maxBatches_.emplace_back();
    queued.block = batch_.Block();
    queued.dabRects = laneRects_;
}

// Draws the waiting full-accumulation batches with one quad for each dab. The larger value wins at
// every pixel, so overlapping dabs give the same result in any order and need no copy of the
// target between them.
void DabRenderer::DrawMaxGroups(const DabPassTarget& pass) {
    const std::shared_ptr<GPUTexture2D>& target = pass.target;
    const std::shared_ptr<GPUVertexShader> vertexShader =
        hub_ ? hub_->Device().AffineQuadVertexShader() : std::shared_ptr<GPUVertexShader>();
    // Without a target, a vertex shader or a batch size nothing can be drawn, and the waiting
    // batches are dropped.
    if (maxBatches_.empty() || !target || !vertexShader || quadBatches_ < 1) {
        maxBatches_.clear();
        return;
    }
    GPUContext& context = *pass.context;
    const auto width = static_cast<double>(target->Width());
    const auto height = static_cast<double>(target->Height());
    context.SetRenderTarget(target->GetTexture(), static_cast<int>(target->Width()),
                            static_cast<int>(target->Height()));
    context.GetDeviceContext().SetBlendState(maxBlend_, {1.0f, 1.0f, 1.0f, 1.0f}, 0xFFFFFFFFu);
    const auto perDraw = static_cast<std::size_t>(quadBatches_);
    std::vector<QuadVertex>& vertices = quadVertexData_;  // kept: no allocation a flush
    // With room for 96 batches in a draw, 200 waiting ones are drawn as 96, 96 and 8.
    for (std::size_t first = 0; first < maxBatches_.size(); first += perDraw) {
        const std::size_t count = std::min(perDraw, maxBatches_.size() - first);
        vertices.clear();
        for (std::size_t j = 0; j < count; ++j) {
            const BlendedBatch& queued = maxBatches_[first + j];
            quadBlockData_[j] = queued.block;
            for (int lane = 0; lane < std::min(queued.block.dabCount, 4); ++lane) {
                const LongRect quad =
                    BlendedDabQuad(queued.block, lane, queued.dabRects[static_cast<std::size_t>(lane)]);
                if (!quad.IsEmpty()) {
                    // The lane rides in the first texture coordinate.
                    const auto at = static_cast<float>(4 * j + static_cast<std::size_t>(lane));
                    // The lane number counts across the whole draw: lane 3 of batch 2 is 4 * 2 + 3
                    // = 11. It is the same at both ends of the quad, so interpolation does not
                    // change it and the shader can find the dab's block from it.
                    AppendRectTriangles(vertices, quad, width, height, {at, at}, {0.0f, 0.0f});
                }
            }
        }
        // When every quad is empty the draw is skipped before it takes a slot of the ring.
        if (vertices.empty()) {
            continue;
        }
        const auto slot = static_cast<std::size_t>(nextQuadDraw_);
        nextQuadDraw_ = (nextQuadDraw_ + 1) % kQuadDrawRing;
        // A slot's two buffers are made at its first use and sized for a full draw, so later draws
        // of any length fit in them.
        if (!quadBlocks_[slot]) {
            quadBlocks_[slot] = GPUShaderConstantBuffer::Create(
                static_cast<std::int32_t>(sizeof(DabConstants) * perDraw), hub_->Device());
            quadVertices_[slot] = GPUVertexBuffer::MakeDynamicTriangleList(
                hub_->Device(), static_cast<std::uint32_t>(perDraw * 4 * 6));
        }
        // The blended form reads no destination. Only the draw's own batches
        // and quads are uploaded: a flush of a few dabs writes a few hundred
        // bytes, not the whole block and vertex buffer.
        BindDabPass(context, *maxShader_, nullptr, nullptr, std::span(quadBlockData_).first(count),
                    quadBlocks_[slot]);
        quadVertices_[slot]->WriteFirstBytes(vertices.data(), vertices.size() * sizeof(QuadVertex), context);
        context.DrawStrip(*vertexShader, *quadVertices_[slot], static_cast<std::uint32_t>(vertices.size()));
    }
    // Blending is put back before anything else is drawn, as the other paths write their shader's
    // result unblended.
    ResetBlending(context);
    UnbindPixelStage(context, 7, 3);
    maxBatches_.clear();
    // One flush counts as one pass, however many draws it was split into.
    ++strokePassCount_;
}

// Queue leaves at most one of the lists filled, so one of these calls returns at once and their
// order cannot change the picture.
void DabRenderer::DrawQueued(const DabPassTarget& pass) {
    DrawMaxGroups(pass);
    DrawReadPasses(pass);
}

// Draws the waiting passes in two steps: first the target is copied under all their rectangles,
// then all of them are drawn. One round of copies is enough because Queue and JoinLastPass keep
// the rectangles of different passes apart.
void DabRenderer::DrawReadPasses(const DabPassTarget& pass) {
    if (queued_.empty()) {
        return;
    }
    const std::shared_ptr<GPUTexture2D>& target = pass.target;
    GPUTexture2D* copy = pass.destinationCopy ? pass.destinationCopy() : nullptr;
    // Without a shader, a target or a copy to read from, the waiting passes are dropped and not
    // counted.
    if (!dabShader_ || !target || copy == nullptr) {
        queued_.clear();
        return;
    }
    GPUContext& context = *pass.context;
    GPUTexture2D& destinationCopy = *copy;
    for (const QueuedBatch& waiting : queued_) {
        for (const LongRect& rect : waiting.rects) {
            if (!rect.IsEmpty()) {
                destinationCopy.CopyRegionFrom(target, LongPoint{rect.left, rect.top}, rect, context);
            }
        }
    }
    const std::array<double, 2> size{static_cast<double>(target->Width()),
                                     static_cast<double>(target->Height())};
    ResetBlending(context);
    context.SetRenderTarget(target->GetTexture(), static_cast<int>(target->Width()),
                            static_cast<int>(target->Height()));
    for (const QueuedBatch& waiting : queued_) {
        // Its batches and the block of count 0 that ends them.
        const auto used = static_cast<std::size_t>(std::min(waiting.count + 1, kDabBatchesPerPass));
        // A pass with one batch uploads two blocks, its own and the closing one. A full pass has
        // no room for a closing block and uploads just its batches.
        BindDabPass(context, *dabShader_, &destinationCopy, nullptr, std::span(waiting.blocks).first(used),
                    dabBuffers_[static_cast<std::size_t>(waiting.buffer)]);
        for (const LongRect& rect : waiting.rects) {
            if (!rect.IsEmpty()) {
                // Source and destination are the same rectangle in the same size, so each pixel
                // reads its own place in the copy.
                hub_->DrawQuad(ToDouble(rect), ToDouble(rect), size, size, context);
            }
        }
    }
    UnbindPixelStage(context, 7, 3);
    queued_.clear();
    ++strokePassCount_;
}

// Lays one wet dab. The shader reads the canvas and the current pickup, and writes the new canvas
// colour to wetOutput_ and the new load to the previous pickup; the colour is then copied back to
// the target and the pair changes places. Every early return clears the batch, so Queue can go on
// with the next dab.
void DabRenderer::DrawWetDab(const DabPassTarget& pass) {
    const std::shared_ptr<GPUTexture2D>& target = pass.target;
    const int copy = batch_.LastCopyIndex();
    const auto at = static_cast<std::size_t>(copy);
    if (!dabShader_ || !target || !wetOutput_ || copy < 0 || copy >= DabBatch::kCopies) {
        batch_.Clear();
        return;
    }
    LongRect rect = batch_.Rects()[at];
    const DoubleRect& exact = batch_.DoubleRects().rects[at];
    if (rect.IsEmpty()) {
        batch_.Clear();
        return;
    }
    GPUContext& context = *pass.context;
    const std::int32_t pickupSide = setup_.pickupSize;
    // The window is the dab's rectangle moved so that the dab's centre lies at
    // the middle of the pickup: every dab of the stroke meets its load at the
    // same place relative to itself.
    const std::int32_t half = pickupSide / 2;
    // With a pickup of 64 and a dab from 100 to 120, the centre 110 must land on 32, so the shift
    // is -78 and a rectangle starting at 98 gets a window starting at 20.
    const auto shiftX = half - static_cast<std::int32_t>(std::floor((exact.left + exact.right) / 2.0));
    const auto shiftY = half - static_cast<std::int32_t>(std::floor((exact.top + exact.bottom) / 2.0));
    // The pickup holds the dab itself; the part of the rectangle's margin that
    // lies past it (where the dab lays nothing) is left out.
    const LongRect window =
        ClipTo({rect.left + shiftX, rect.top + shiftY, rect.right + shiftX, rect.bottom + shiftY}, pickupSide,
               pickupSide);
    if (window.IsEmpty()) {
        batch_.Clear();
        return;
    }
    // The clipped window is moved back onto the canvas, so that both rectangles have the same size
    // and the copies below stay pixel for pixel.
    rect = {window.left - shiftX, window.top - shiftY, window.right - shiftX, window.bottom - shiftY};
    if (!pickupInitialised_[at]) {
        pickupInitialised_[at] = true;
        const auto side = static_cast<std::uint32_t>(pickupSide);
        const int role = static_cast<int>(StrokeTextureRole::Pickup) + 2 * copy;
        for (auto [texture, offset] : {std::pair{&pickup_[at], 0}, std::pair{&previousPickup_[at], 1}}) {
            if (!*texture || (*texture)->Width() != side ||
                (*texture)->Format() != setup_.intermediateFormat) {
                *texture = TakeTexture(role + offset, side);
            }
        }
        if (setup_.tool == ToolType::Blender) {
            // The blender starts with the canvas under its first dab.
            pickup_[at]->Clear(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, context);
            // Only the window is filled from the canvas; the rest of the pickup stays transparent
            // from the clear.
            pickup_[at]->CopyRegionFrom(target, LongPoint{window.left, window.top}, rect, context);
            // Both textures start out equal because a dab rewrites only its own window. After the
            // swap, the area outside that window is read from the other texture and must hold the
            // starting load too.
            previousPickup_[at]->CopyRegionFrom(pickup_[at], LongPoint{0, 0},
                                                LongRect{0, 0, pickupSide, pickupSide}, context);
        } else {
            // A wet brush starts loaded with its own colour.
            const TRGBColor own(pass.strokeColor[0], pass.strokeColor[1], pass.strokeColor[2]);
            pickup_[at]->Clear(own, 1.0f, context);
            previousPickup_[at]->Clear(own, 1.0f, context);
        }
    }
    const std::array<double, 2> targetSize{static_cast<double>(target->Width()),
                                           static_cast<double>(target->Height())};
    const std::array<double, 2> pickupSize{static_cast<double>(pickupSide), static_cast<double>(pickupSide)};
    ResetBlending(context);
    // Neither texture written here is one the shader reads: the target and the current pickup are
    // inputs, and drawing into a texture while sampling it has no defined result.
    context.SetTwoRenderTargets(wetOutput_->GetTexture(), previousPickup_[at]->GetTexture());
    wetBlocks_[0] = batch_.Block();
    BindDabPass(context, *dabShader_, target.get(), pickup_[at].get(), std::span(wetBlocks_).first(2),
                dabBuffers_[static_cast<std::size_t>(nextDabBuffer_)]);
    // The rectangle is measured on the canvas and the window in the pickup's square, so each goes
    // with its own size.
    hub_->DrawQuad(ToDouble(rect), ToDouble(window), targetSize, pickupSize, context);
    // The target is still bound as an input and wetOutput_ as an output, so both are unbound
    // before the copy reads one and writes the other.
    UnbindPixelStage(context, 6, 3);
    context.UnbindRenderTargets();
    target->CopyRegionFrom(wetOutput_, LongPoint{rect.left, rect.top}, window, context);
    // The load just written becomes the one the copy's next dab reads, and the old one becomes the
    // texture to overwrite.
    std::swap(pickup_[at], previousPickup_[at]);
    context.SetRenderTarget(target->GetTexture(), static_cast<int>(target->Width()),
                            static_cast<int>(target->Height()));
    batch_.Clear();
}

}  // namespace tamborelle
