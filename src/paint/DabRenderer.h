// DabRenderer: draws a colour brush stroke's dabs on the GPU. It gathers the
// dabs into batches of up to four (one for a wet stroke), queues full batches
// as passes (batches whose rectangles meet none of those waiting share one
// copy of the target under them; overlapping batches of an operation that
// leaves uncovered pixels as they were join one pass of up to 16), uploads
// each pass's blocks into an entry of a ring of constant buffers, binds the
// dab shader with its tip profile, paper and tip image, and draws a wet dab
// through its symmetric copy's pickup pair.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "core/color/RGBColorSpace.h"
#include "core/image/GPUPixelFormat.h"
#include "gpu/GPUVertexBuffer.h"
#include "paint/DabBatch.h"
#include "paint/DabBatchBlocks.h"
#include "paint/PaintingShaderChoice.h"
#include "paint/ToolType.h"

namespace tamborelle::platform {
class GLBlendState;
class GLTexture;
}  // namespace tamborelle::platform

namespace tamborelle {

class GPUContext;
class GPUCPUTexture2D;
class GPUPixelShader;
class GPUResources;
class GPUDevice;
class GPUShaderConstantBuffer;
class GPUTexture2D;
class PaintSpec;
class PaperTexture;
struct PaintSpecParameters;

// What a stroke's dabs are drawn into: the stroke target and the copy of it
// the dab shader reads under a pass.
struct DabPassTarget {
    GPUContext* context = nullptr;
    std::shared_ptr<GPUTexture2D> target;
    // The copy, asked for by the passes that read the target only (a stroke
    // whose passes all blend never makes it).
    std::function<GPUTexture2D*()> destinationCopy;
    // The stroke's colour now: a wet brush's first load.
    std::array<float, 4> strokeColor{};
};

// What the renderer is set up with for a stroke.
struct DabRendererSetup {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    GPUPixelFormat intermediateFormat = GPUPixelFormat::RGBA16;
    RGBColorSpace colorSpace{};
    float maxChannelValue = 1.0f;
    // How the dab target stores a channel (DabTargetConstants::storeSteps);
    // negative for none a pass copies.
    std::int32_t storeSteps = 0;
    bool storeKnown = false;
    bool wet = false;
    std::int32_t pickupSize = 0;  // a wet stroke's: its dab extent, at most 4096
    DabShaderFamily family = DabShaderFamily::Normal;
    std::int32_t tipProfile = 2;  // the shape's profile number
    ToolType tool = ToolType::Brush;
};

class DabRenderer {
  public:
    static constexpr int kConstantBufferRing = 16;
    // The most blended batches that wait for their pass.
    static constexpr int kBlendedBatchLimit = 256;
    // The blended pass's ring of draws: each holds the blocks of up to
    // QuadBatchesPerDraw batches and a quad per dab.
    static constexpr int kQuadDrawRing = 16;

    // How many batches one draw of the blended pass carries: as many as the
    // device's largest constant block holds, at most 96 (384 dabs). The
    // blended shader form is built with this count (DAB_BATCHES).
    static int QuadBatchesPerDraw(const GPUDevice& device);

    DabRenderer() = default;
    ~DabRenderer();
    DabRenderer(const DabRenderer&) = delete;
    DabRenderer& operator=(const DabRenderer&) = delete;

    // The hub, and the count of the stroke's queued GPU work (the wet
    // textures are handed to another stroke only once it is 0).
    void SetHub(std::shared_ptr<GPUResources> hub, std::shared_ptr<std::atomic<std::int32_t>> pendingWork) {
        hub_ = std::move(hub);
        pendingWork_ = std::move(pendingWork);
    }

    // ---- The tip image and the paper ----
    void BindTipImage(const PaintSpec& spec);
    void ReleaseTipImage();
    // The tip image's texture dropped (its use is kept until release): a
    // shader without an image form draws the round tip.
    void DropTipTexture() { tipTexture_.reset(); }
    bool HasTipImage() const { return tipTexture_ != nullptr; }
    float TipPixelSize() const { return tipPixelSize_; }
    std::int32_t TipMipLimit() const { return tipMipLimit_; }
    // The paper's texture and block from source (made on first use).
    void BindPaper(const PaintSpecParameters& params, std::shared_ptr<PaperTexture>& source);
    void DropPaper() { paperTexture_.reset(); }
    const std::shared_ptr<GPUTexture2D>& Paper() const { return paperTexture_; }
    const DabPaper& PaperBlock() const { return paper_; }

    void SetShader(std::shared_ptr<GPUPixelShader> shader) { dabShader_ = std::move(shader); }
    // The mask shader's form that returns the largest alpha of a pass's dabs
    // for the target's blending to keep (or null): batches whose dabs all lay
    // their mask at accumulation 1 are then drawn without reading the target,
    // all of a flush's in one pass.
    void SetMaxBlendShader(std::shared_ptr<GPUPixelShader> shader) { maxShader_ = std::move(shader); }
    const std::shared_ptr<GPUPixelShader>& Shader() const { return dabShader_; }

    // ---- A stroke ----
    // The constant buffers, tip profile and pickup textures of a stroke, and
    // an empty batch with the tip of the preset's shape.
    void Begin(const DabRendererSetup& setup, const PaintSpec& spec, GPUContext& immediate);
    // The stroke's counts and waiting passes start again.
    void RestartCounts();
    void Release();

    bool IsBatchEmpty() const { return batch_.IsEmpty(); }
    bool IsBatchFull() const { return batch_.IsFull(); }
    bool HasQueued() const { return !queued_.empty() || !maxBatches_.empty(); }
    std::int32_t BatchCount() const { return batch_.Count(); }
    // The rectangle each symmetric copy's dabs of the batch cover.
    const std::array<LongRect, DabBatch::kCopies>& BatchRects() const { return batch_.Rects(); }
    // Adds one copy of a dab; true when the batch is then complete (and is
    // to be queued). False also for a dab the batch refused.
    bool Add(int copyIndex, const DoublePoint& position, const DabRecord& dab, const DabFlipRecord& flip,
             const std::array<float, 4>& color, const DabTiltShadedParameters& tiltShaded, DirtyRegion& out,
             DirtyTileBitmap* touched);
    // The full batch joins the last waiting pass when it meets it (and the
    // pass stays small enough), else waits with those before it whose
    // rectangles it does not meet; a batch that meets one first draws them.
    // A wet batch is drawn at once. The tiles under it are backed up already.
    void Queue(const DabPassTarget& pass);
    void DrawQueued(const DabPassTarget& pass);

    // Sees each batch, in the order the stroke lays them, as it goes to be
    // drawn: the same dabs can then be laid by the CPU form of the arithmetic.
    using BatchWatcher = std::function<void(const DabConstants&)>;
    void WatchBatches(BatchWatcher watcher) { batchWatcher_ = std::move(watcher); }

    const LongRect& DabBounds() const { return dabBounds_; }
    std::int64_t StrokeDabCount() const { return strokeDabCount_; }
    std::int64_t StrokePassCount() const { return strokePassCount_; }

  private:
    bool JoinLastPass(double work);
    // The full batch into the blended pass.
    void QueueMaxBatch(const DabPassTarget& pass);
    // The blended pass: a quad per dab, many batches a draw.
    void DrawMaxGroups(const DabPassTarget& pass);
    // The waiting passes that read the target, each over one copy of it.
    void DrawReadPasses(const DabPassTarget& pass);
    // Binds a dab shader, its textures (the destination unless null),
    // samplers and blocks (the batches uploaded into `constants`).
    void BindDabPass(GPUContext& context, const GPUPixelShader& shader, const GPUTexture2D* destination,
                     const GPUTexture2D* pickup, std::span<const DabConstants> blocks,
                     const std::shared_ptr<GPUShaderConstantBuffer>& constants);
    // The one dab of a wet batch: painted through copy i's pickup, which then
    // holds the paint the dab took up.
    void DrawWetDab(const DabPassTarget& pass);
    // The tip's size, scale and aspect into the batch's block.
    void SetTipBlock(const PaintSpec& spec);
    // A texture of that role from the StrokeTexturePool; GiveTextures puts them back.
    std::shared_ptr<GPUTexture2D> TakeTexture(int role, std::uint32_t side) const;
    void GiveTextures();

    std::shared_ptr<GPUResources> hub_;
    std::shared_ptr<std::atomic<std::int32_t>> pendingWork_;
    std::shared_ptr<GPUPixelShader> dabShader_;
    std::shared_ptr<platform::GLTexture> tipProfile_;
    std::shared_ptr<GPUTexture2D> paperTexture_;  // null: the dabs ignore the paper
    DabPaper paper_;
    std::shared_ptr<GPUCPUTexture2D> tipImage_;  // the acquired tip image, or null
    std::shared_ptr<GPUTexture2D> tipTexture_;
    float tipPixelSize_ = 0.0f;  // the longer side of the tip image
    std::int32_t tipMipLimit_ = 0;
    std::array<std::shared_ptr<GPUShaderConstantBuffer>, kConstantBufferRing> dabBuffers_{};
    int nextDabBuffer_ = 0;
    std::shared_ptr<GPUShaderConstantBuffer> targetBuffer_;
    DabTargetConstants targetConstants_{};
    DabRendererSetup setup_;

    // Wet paint: per symmetric copy the brush's load and the load being
    // written, swapped after every dab, and the painted canvas of the window.
    std::array<std::shared_ptr<GPUTexture2D>, DabBatch::kCopies> pickup_{};
    std::array<std::shared_ptr<GPUTexture2D>, DabBatch::kCopies> previousPickup_{};
    std::array<bool, DabBatch::kCopies> pickupInitialised_{};
    std::shared_ptr<GPUTexture2D> wetOutput_;

    DabBatch batch_;
    std::int32_t maxDabsPerBatch_ = 1;  // one for a wet stroke, else four
    // Full batches not drawn yet, as passes: each pass lays its batches in
    // order in one draw over its rectangles, and no two passes meet, so one
    // copy of the target under all of them serves them all.
    struct QueuedBatch {
        std::array<DabConstants, kDabBatchesPerPass> blocks{};  // `count` of them, then a count of 0
        int count = 0;
        std::array<LongRect, DabBatch::kCopies> rects{};
        // What its batches would shade drawn one pass each: the sum of their
        // rectangles' areas times their dabs; and its dabs.
        double work = 0.0;
        int dabs = 0;
        int buffer = 0;
    };
    std::vector<QueuedBatch> queued_;
    // The batches of the blended pass, each dab with its own rectangle (a
    // dab's quad shades that dab only).
    struct BlendedBatch {
        DabConstants block{};
        std::array<LongRect, 4> dabRects{};
    };
    std::vector<BlendedBatch> maxBatches_;
    // The rectangle of each lane of the batch being filled.
    std::array<LongRect, 4> laneRects_{};
    // The blended draws' blocks and vertices, and what is written into them.
    std::array<std::shared_ptr<GPUShaderConstantBuffer>, kQuadDrawRing> quadBlocks_{};
    std::array<std::shared_ptr<GPUVertexBuffer>, kQuadDrawRing> quadVertices_{};
    int nextQuadDraw_ = 0;
    int quadBatches_ = 0;
    std::vector<DabConstants> quadBlockData_;
    std::vector<QuadVertex> quadVertexData_;
    std::shared_ptr<GPUPixelShader> maxShader_;
    std::shared_ptr<platform::GLBlendState> maxBlend_;
    bool maxPath_ = false;
    // Whether overlapping batches may share a pass: the dab operation leaves
    // uncovered pixels as they were and the target's rounding is known.
    bool joinBatches_ = false;
    std::array<DabConstants, kDabBatchesPerPass> wetBlocks_{};  // a wet dab's pass: its batch alone
    BatchWatcher batchWatcher_;
    LongRect dabBounds_;
    std::int64_t strokeDabCount_ = 0;
    std::int64_t strokePassCount_ = 0;
};

}  // namespace tamborelle
