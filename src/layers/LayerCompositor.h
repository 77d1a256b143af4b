// The page composite's GPU machinery: the dirty rectangles, the two routes
// (direct, one pass per layer; cached, few passes of many-input programs with
// caches of the layers below and above the current one), the chunked and long
// passes, and the textures and constant blocks kept between composites. The
// layer stack owns one and hands it the page and its layers on every call.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "core/color/RGBColorSpace.h"
#include "core/geometry/LongRect.h"
#include "core/image/GPUPixelFormat.h"
#include "layers/CompositeConstants.h"

namespace tamborelle {

class GPUContext;
class GPUPixelShader;
class GPUResources;
class GPUShaderConstantBuffer;
class GPUTexture2D;
class GPUVertexBuffer;
class VirtualCPUGPUImage;

// What the compositor needs of the page.
struct CompositePage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    GPUPixelFormat pixelFormat = GPUPixelFormat::RGBA8;
    RGBColorSpace colorSpace;
    std::shared_ptr<GPUResources> gpuResources;
};

// One layer as the compositor sees it (attributes read under the layer's mutex).
struct CompositeLayerInput {
    bool visible = true;
    float opacity = 1.0f;
    std::uint32_t mode = 0;
    std::shared_ptr<VirtualCPUGPUImage> image;
};

class LayerCompositor {
  public:
    LayerCompositor();
    ~LayerCompositor();
    LayerCompositor(const LayerCompositor&) = delete;
    LayerCompositor& operator=(const LayerCompositor&) = delete;

    // Grows both dirty rectangles by r, clipped to the page.
    void AddDirtyRect(LongRect r, std::int32_t width, std::int32_t height);
    // Both rectangles become the whole page.
    void MarkWholePageDirty(std::int32_t width, std::int32_t height);
    // The caches no longer hold current content.
    void InvalidateCaches();

    // Brings the composite up to date over the dirty rectangle (see the routes above).
    void UpdateComposite(const CompositePage& page, std::span<const CompositeLayerInput> layers,
                         std::uint64_t currentLayerIndex,
                         const std::shared_ptr<VirtualCPUGPUImage>& composite, bool direct,
                         bool wantThroughCurrent, const std::shared_ptr<GPUContext>& context);
    // Blends the given layers, bottom first, into target over rect (the merges).
    void CompositeLayersInto(const CompositePage& page, std::span<const CompositeLayerInput> layers,
                             const std::shared_ptr<GPUTexture2D>& target,
                             const std::shared_ptr<GPUContext>& context, LongRect rect);
    // Drops every texture and buffer (the stack frees its GPU resources).
    void ReleaseResources();

    // Inputs one pass may blend in chunked merges: 1 to 16.
    std::uint32_t LayersPerPass(const CompositePage& page) const;
    // Whether inputs are blended by short (chunked) passes rather than one long pass.
    bool UseShortPasses(const CompositePage& page, std::uint32_t inputs, std::uint32_t reserved) const;
    // Textures one pass can sample: the device's limit for one fragment program (16
    // where it reports none), at most 32.
    static std::uint32_t InputLimit(const GPUResources& hub);

    // ---- State kept between composites (the stack's mutex guards it) ----
    // The composite up to the current layer, kept when a composite wants it.
    const std::shared_ptr<GPUTexture2D>& ThroughCurrentTexture() const { return throughCurrentTexture; }
    // The layers below the current one, blended.
    const std::shared_ptr<GPUTexture2D>& BelowCacheTexture() const { return belowCacheTexture; }
    const LongRect& DirtyRect() const { return dirtyRect; }
    void SetDirtyRect(const LongRect& rect) { dirtyRect = rect; }
    const LongRect& CacheDirtyRect() const { return cacheDirtyRect; }
    void SetCacheDirtyRect(const LongRect& rect) { cacheDirtyRect = rect; }
    // Whether any texture, constant block or vertex buffer of compositing is held
    // (ReleaseResources drops them all).
    bool HoldsGPUResources() const;
    bool BelowCacheValid() const { return belowCacheValid; }
    void SetBelowCacheValid(bool valid) { belowCacheValid = valid; }
    bool AboveCacheValid() const { return aboveCacheValid; }
    void SetAboveCacheValid(bool valid) { aboveCacheValid = valid; }

    // What the last UpdateComposite or CompositeLayersInto did, for tests and statistics.
    struct Statistics {
        bool cachedRoute = false;
        bool belowCacheRebuilt = false;
        std::uint32_t passes = 0;
        std::uint32_t maxInputsInOnePass = 0;
        // The shader file of every pass's program, in drawing order.
        std::vector<std::string> programs;
    };
    const Statistics& LastComposite() const { return lastComposite; }

    // The input list of one composite: textures by slot (null slots stay unbound).
    using Textures = std::array<std::shared_ptr<GPUTexture2D>, kCompositeBlockInputs + 1>;

    // Multi-input programs compiled with their inputs' modes as constants, most
    // recently used first: a program that switches on each input's mode at run time
    // pays for every mode's arithmetic on a software rasteriser. A failed compile is
    // kept (null shader) so that it is not retried; the draw then uses the general program.
    struct FixedModeProgram {
        std::string key;
        std::shared_ptr<GPUPixelShader> shader;
    };
    static constexpr std::size_t kFixedModeProgramLimit = 48;
    const std::vector<FixedModeProgram>& FixedModePrograms() const { return fixedModePrograms; }
    // The fixed-mode form of a catalogue program for the block's inputs; null when it
    // cannot be built.
    std::shared_ptr<GPUPixelShader> FixedModeShader(GPUResources& hub, std::size_t role,
                                                    const CompositeConstants& block);

  private:
    std::array<std::shared_ptr<GPUTexture2D>, 2> pingPongTextures;
    std::shared_ptr<GPUTexture2D> throughCurrentTexture;
    std::shared_ptr<GPUTexture2D> belowCacheTexture;
    std::shared_ptr<GPUTexture2D> aboveCacheTexture;
    bool belowCacheValid = false;
    bool aboveCacheValid = false;
    std::uint64_t cachedCurrentIndex = 100;
    std::uint64_t cachedLayerCount = 100;
    LongRect dirtyRect;
    LongRect cacheDirtyRect;
    std::unique_ptr<CompositeConstants> compositeConstants;
    std::unique_ptr<CompositeConstants> chunkConstants;
    std::unique_ptr<CompositeConstants> finalMergeConstants;
    std::unique_ptr<CompositeConstants> aboveCacheConstants;
    std::shared_ptr<GPUShaderConstantBuffer> compositeConstantBuffer;
    std::shared_ptr<GPUShaderConstantBuffer> chunkConstantBuffer;
    std::shared_ptr<GPUShaderConstantBuffer> finalMergeConstantBuffer;
    std::shared_ptr<GPUShaderConstantBuffer> aboveCacheConstantBuffer;
    std::shared_ptr<GPUVertexBuffer> quadVertexBuffer;
    std::shared_ptr<GPUVertexBuffer> chunkVertexBuffer;
    std::shared_ptr<GPUVertexBuffer> aboveCacheVertexBuffer;
    // The draw of the per-pass random value (0..32767, scaled to 0..1).
    std::minstd_rand randomValues{1};
    Statistics lastComposite;
    std::vector<FixedModeProgram> fixedModePrograms;
    // The composite texture whose smaller levels the last update left current.
    std::weak_ptr<GPUTexture2D> chainTarget;

    struct Pass;
    float NextRandom();
    void FillShared(const CompositePage& page, CompositeConstants& block);
    std::shared_ptr<GPUTexture2D> MakePageTexture(const CompositePage& page) const;
    void EnsurePingPong(const CompositePage& page, GPUContext& context, bool both, bool clear);
    std::shared_ptr<GPUShaderConstantBuffer>& EnsureBuffer(const CompositePage& page,
                                                           std::shared_ptr<GPUShaderConstantBuffer>& buffer);

    void DirectRoute(const CompositePage& page, std::uint32_t count, const Textures& textures,
                     const std::shared_ptr<GPUTexture2D>& target, GPUContext& context, bool chunkBlock,
                     LongRect rect);
    void CachedRoute(const CompositePage& page, std::uint32_t count, Textures& textures, bool rebuild,
                     bool wantThroughCurrent, std::uint32_t firstAbove, bool aboveUsable, bool anyAbove,
                     const std::shared_ptr<GPUTexture2D>& target, GPUContext& context);
    void BuildAboveCache(const CompositePage& page, std::uint32_t end, std::uint32_t first,
                         const Textures& textures, GPUContext& context);
    void MergeInputsInChunks(const CompositePage& page, std::uint32_t n, const CompositeConstants& source,
                             std::uint32_t first, const Textures& textures,
                             const std::shared_ptr<GPUTexture2D>& target, GPUContext& context,
                             bool normalOnly, CompositeConstants& finalBlock,
                             std::shared_ptr<GPUShaderConstantBuffer>& finalBuffer);
    void CompositeInputsInChunks(const CompositePage& page, bool wantThroughCurrent,
                                 CompositeConstants& block, Textures& textures,
                                 const std::shared_ptr<GPUTexture2D>& target, GPUContext& context);
    void CompositeWithShortPasses(const CompositePage& page, bool rebuild, bool wantThroughCurrent,
                                  CompositeConstants& block, Textures& textures,
                                  const std::shared_ptr<GPUTexture2D>& target, GPUContext& context);
    void CompositeInOnePass(const CompositePage& page, bool rebuild, bool wantThroughCurrent,
                            CompositeConstants& block, const Textures& textures,
                            const std::shared_ptr<GPUTexture2D>& target, GPUContext& context);
};

}  // namespace tamborelle
