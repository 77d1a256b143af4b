// The engine's two-dimensional GPU texture: its creation from sizes or CPU images,
// uploads, staging read-back, PNG encoding, and the copies and draws that move its
// pixels (region copies, quads, perspective, matte over a colour or checkerboard).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "core/color/RGBColorSpace.h"
#include "core/color/TARGBColor.h"
#include "core/color/TRGB24Color.h"
#include "core/color/TRGBColor.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "core/geometry/LongRect.h"
#include "core/image/GPUPixelFormat.h"
#include "core/image/LongPoint.h"
#include "gpu/MatteDrawInputs.h"

namespace tamborelle::platform {
class GLTexture;
}

namespace tamborelle {

class GPUContext;
class GPUResources;
class GPUShaderConstantBuffer;
class GPUVertexBuffer;
class TContiguousImage;

// One prepared smaller mip level as stored in tip and paper files: width, then
// height, as 32-bit integers (8 bytes).
struct MipLevelSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
static_assert(sizeof(MipLevelSize) == 8);

class GPUTexture2D : public std::enable_shared_from_this<GPUTexture2D> {
  public:
    using Size = std::array<double, 2>;
    // Prepared levels beyond level 0 that a texture takes at most.
    static constexpr std::size_t kMaxPreparedLevels = 15;

    // ---- Creation (every failure raises TamborelleException with the result code) ----
    // Bind option 1 adds a render view when the format is renderable.
    static std::shared_ptr<GPUTexture2D> MakeRenderable(std::uint32_t width, std::uint32_t height,
                                                        GPUPixelFormat format, int bindOption,
                                                        const RGBColorSpace& colorSpace,
                                                        const std::shared_ptr<GPUResources>& hub);
    static std::shared_ptr<GPUTexture2D> MakeForImage(std::uint32_t width, std::uint32_t height,
                                                      GPUPixelFormat format, bool mipMapped,
                                                      const RGBColorSpace& colorSpace,
                                                      const std::shared_ptr<GPUResources>& hub);
    // Uploads through the hub's immediate context; a chain stays stale until the
    // first draw that samples the texture.
    static std::shared_ptr<GPUTexture2D> MakeFromImage(const TContiguousImage& image, bool mipMapped,
                                                       GPUPixelFormat format, const RGBColorSpace& colorSpace,
                                                       bool premultiply, bool alreadyPremultiplied,
                                                       const std::shared_ptr<GPUResources>& hub);
    static std::shared_ptr<GPUTexture2D> MakeFromImageOnContext(const TContiguousImage& image, bool mipMapped,
                                                                bool renderView, GPUPixelFormat format,
                                                                const RGBColorSpace& colorSpace,
                                                                bool premultiply, bool alreadyPremultiplied,
                                                                GPUContext& context,
                                                                const std::shared_ptr<GPUResources>& hub);
    static std::shared_ptr<GPUTexture2D> MakeAlphaFromImage(const TContiguousImage& image,
                                                            const RGBColorSpace& colorSpace,
                                                            GPUContext& context,
                                                            const std::shared_ptr<GPUResources>& hub);
    static std::shared_ptr<GPUTexture2D> MakeGrayFromImage(const TContiguousImage& image, bool mipMapped,
                                                           const RGBColorSpace& colorSpace,
                                                           GPUContext& context,
                                                           const std::shared_ptr<GPUResources>& hub);
    // Level 0 from the image, then the prepared levels lying one after another in
    // levelData (at most kMaxPreparedLevels, none without mip support).
    static std::shared_ptr<GPUTexture2D> MakeWithMipImages(const TContiguousImage& image,
                                                           const RGBColorSpace& colorSpace,
                                                           const std::uint8_t* levelData,
                                                           std::span<const MipLevelSize> levelSizes,
                                                           const std::shared_ptr<GPUResources>& hub);
    static std::shared_ptr<GPUTexture2D> MakeGrayWithMipImages(const TContiguousImage& image,
                                                               const RGBColorSpace& colorSpace,
                                                               const std::uint8_t* levelData,
                                                               std::span<const MipLevelSize> levelSizes,
                                                               const std::shared_ptr<GPUResources>& hub);
    // A CPU-readable copy target (readable only when the format's record says so).
    static std::shared_ptr<GPUTexture2D> MakeStaging(std::uint32_t width, std::uint32_t height,
                                                     GPUPixelFormat format, const RGBColorSpace& colorSpace,
                                                     const std::shared_ptr<GPUResources>& hub);
    static std::shared_ptr<GPUTexture2D> MakeRenderableCopy(const std::shared_ptr<GPUTexture2D>& source,
                                                            GPUContext& context, int bindOption);
    // A texture over a GL texture that MakeRenderable made at this size and format
    // (a scratch texture taken up again); its pixels are as the last user left them.
    static std::shared_ptr<GPUTexture2D> Wrap(std::shared_ptr<platform::GLTexture> texture,
                                              std::uint32_t width, std::uint32_t height,
                                              GPUPixelFormat format, bool renderView,
                                              const RGBColorSpace& colorSpace,
                                              const std::shared_ptr<GPUResources>& hub);

    // The format code a CPU image's format id stores as (gray 10, alpha 9, gray16 11,
    // 64-bit 4, half 7, half gray 14, everything else 2).
    static GPUPixelFormat FormatForImageId(std::int32_t formatId);

    GPUTexture2D(std::uint32_t width, std::uint32_t height, GPUPixelFormat format,
                 const RGBColorSpace& colorSpace, const std::shared_ptr<GPUResources>& hub);
    ~GPUTexture2D();
    GPUTexture2D(const GPUTexture2D&) = delete;
    GPUTexture2D& operator=(const GPUTexture2D&) = delete;

    // Clears the render view to (colour, alpha); nothing without a render view.
    void Clear(const TRGBColor& color, float alpha, GPUContext& context);

    // Level 0 into rows of rowBytes each (at least width x bytes per pixel), read on
    // the hub's immediate context straight into the caller's memory; the given
    // context must be the immediate one.
    void ReadPixels(GPUContext& immediate, std::uint8_t* destination, std::uint64_t rowBytes);
    // ---- Rectangles of level 0 to and from CPU rows ----
    // Whether ReadRegion can read on context: only the immediate one reads.
    static bool CanReadRegions(const GPUContext& context);
    // rect of level 0 (clipped to it) into destination, its first pixel first, rows
    // rowBytes apart (a multiple of the pixel size), writing at most room bytes;
    // waits for the GPU. False when the context cannot read or the read failed.
    bool ReadRegion(GPUContext& context, const LongRect& rect, std::uint8_t* destination,
                    std::uint64_t rowBytes, std::uint64_t room);
    // source rows, rowBytes apart, into rect of level 0.
    void WriteRegion(GPUContext& context, const LongRect& rect, const std::uint8_t* source,
                     std::uint64_t rowBytes);
    // Maps this staging texture for reading, hands its first byte and row pitch to
    // read, and unmaps it after, whatever read does.
    void ReadMapped(GPUContext& context,
                    const std::function<void(const std::uint8_t* data, std::uint64_t rowPitch)>& read);
    // PNG of the pixels (8-bit formats 0 to 3, premultiplied when the texture says so),
    // with the resolution in dots per inch.
    std::vector<std::uint8_t> EncodeToPNG(GPUContext& immediate, double dpiX, double dpiY);

    // ---- Region copies into this texture (clipped to both textures) ----
    // Direct when formats and transfer curves are equal, else through the copy shader
    // with blending off.
    void CopyRegionFrom(const std::shared_ptr<GPUTexture2D>& source, LongPoint destination,
                        LongRect sourceRect, GPUContext& context);
    void CopyRegionPremultiplied(const std::shared_ptr<GPUTexture2D>& source, LongPoint destination,
                                 LongRect sourceRect, GPUContext& context);
    void CopyRegionErasingMask(const std::shared_ptr<GPUTexture2D>& source,
                               const std::shared_ptr<GPUTexture2D>& mask, bool maskSwitch,
                               LongPoint destination, LongRect sourceRect, GPUContext& context);
    void CopyRegionMultiplyingMask(const std::shared_ptr<GPUTexture2D>& source,
                                   const std::shared_ptr<GPUTexture2D>& mask, bool maskSwitch,
                                   LongPoint destination, LongRect sourceRect, GPUContext& context);
    std::shared_ptr<GPUTexture2D> MakePremultipliedCopyOfRegion(bool promote, bool mipMapped,
                                                                const RGBColorSpace& colorSpace,
                                                                const LongRect& region, GPUContext& context);
    std::shared_ptr<GPUTexture2D> MakeMaskErasedCopyOfRegion(const std::shared_ptr<GPUTexture2D>& mask,
                                                             bool maskSwitch, const RGBColorSpace& colorSpace,
                                                             const LongRect& region, GPUContext& context);

    // ---- Draws into the bound render target ----
    void DrawToRect(const DoubleRect& source, const DoubleRect& destination, const Size& targetSize,
                    GPUContext& context, bool dimmed, bool filter);
    void DrawWholeToRectBlended(const DoubleRect& destination, const Size& targetSize, GPUContext& context,
                                bool dimmed, bool filter);
    void DrawPerspective(const DoublePoint& sourceTopLeft, const DoublePoint& sourceBottomRight,
                         const DoubleQuad& destination, const Size& targetSize, GPUContext& context,
                         bool dimmed, bool filter);
    void DrawPerspectiveBlended(const DoublePoint& sourceTopLeft, const DoublePoint& sourceBottomRight,
                                const DoubleQuad& destination, const Size& targetSize, GPUContext& context,
                                bool dimmed, bool filter);
    void DrawWithSubstitutedColor(const DoubleRect& source, const DoubleRect& destination,
                                  const Size& targetSize, const TRGBColor& color, GPUContext& context,
                                  bool filter);
    void DrawAffineWithSubstitutedColor(const DoubleRect& source, const DoubleQuad& destination,
                                        const Size& targetSize, const TRGBColor& color, GPUContext& context);
    void CopyAffine(const DoubleRect& source, const DoubleQuad& destination, const Size& targetSize,
                    GPUContext& context, const RGBColorSpace& destinationColorSpace, bool flipHorizontally,
                    bool flipVertically, bool removePremultiplication, std::int32_t interpolationKind);
    // This (premultiplied) over the straight-alpha texture's pixels at the same target
    // positions, written straight into the bound target.
    void CompositeAffineOverStraight(const std::shared_ptr<GPUTexture2D>& straight, const DoubleRect& source,
                                     const DoubleQuad& destination, const Size& targetSize,
                                     GPUContext& context, const RGBColorSpace& destinationColorSpace,
                                     bool flipHorizontally, bool flipVertically, bool filter);

    // ---- Matte draws over a colour or checkerboard ----
    void DrawOverBackground(const MatteDrawInputs& inputs, const DoubleRect& source,
                            const DoubleRect& destination, const Size& targetSize, GPUContext& context);
    void DrawOverBackgroundWithShape(const MatteDrawInputs& inputs, const DoubleRect& source,
                                     const DoubleRect& destination, const Size& targetSize,
                                     const std::shared_ptr<GPUShaderConstantBuffer>& shapeConstants,
                                     GPUContext& context);
    void DrawOverBackgroundXRay(const MatteDrawInputs& inputs, const DoubleRect& source,
                                const DoubleRect& destination, const Size& targetSize, const MatteXRay& xray,
                                const std::shared_ptr<GPUTexture2D>& xrayTexture, GPUContext& context);
    void DrawOverBackgroundWithShapeXRay(const MatteDrawInputs& inputs, const DoubleRect& source,
                                         const DoubleRect& destination, const Size& targetSize,
                                         const std::shared_ptr<GPUShaderConstantBuffer>& shapeConstants,
                                         const MatteXRay& xray,
                                         const std::shared_ptr<GPUTexture2D>& xrayTexture,
                                         GPUContext& context);
    void DrawAffineOverBackground(const MatteDrawInputs& inputs, const DoubleRect& source,
                                  const DoubleQuad& destination, const Size& targetSize, GPUContext& context);
    void DrawAffineOverBackgroundWithShape(const MatteDrawInputs& inputs, const DoubleRect& source,
                                           const DoubleQuad& destination, const Size& targetSize,
                                           const std::shared_ptr<GPUShaderConstantBuffer>& shapeConstants,
                                           GPUContext& context);
    void DrawAffineOverBackgroundXRay(const MatteDrawInputs& inputs, const DoubleRect& source,
                                      const DoubleQuad& destination, const Size& targetSize,
                                      const MatteXRay& xray, const std::shared_ptr<GPUTexture2D>& xrayTexture,
                                      GPUContext& context);
    void DrawAffineOverBackgroundWithShapeXRay(const MatteDrawInputs& inputs, const DoubleRect& source,
                                               const DoubleQuad& destination, const Size& targetSize,
                                               const std::shared_ptr<GPUShaderConstantBuffer>& shapeConstants,
                                               const MatteXRay& xray,
                                               const std::shared_ptr<GPUTexture2D>& xrayTexture,
                                               GPUContext& context);
    void DrawPerspectiveOverBackground(const DoubleRect& source, const DoubleQuad& destination,
                                       const Size& targetSize, GPUContext& context,
                                       const MatteBackground& background);

    // Regenerates a stale chain on the context.
    void RefreshMips(GPUContext& context);
    // Brings a stale chain up to date after a write inside rect alone, the chain
    // having been current before it: only the texels below the rectangle are
    // made again (the whole chain on a deferred context).
    void RefreshMipsInRect(GPUContext& context, const LongRect& rect);

    std::uint32_t Width() const noexcept { return width_; }
    std::uint32_t Height() const noexcept { return height_; }
    GPUPixelFormat Format() const noexcept { return format_; }
    std::int32_t DXGIFormat() const noexcept { return dxgiFormat_; }
    const RGBColorSpace& ColorSpace() const noexcept { return colorSpace_; }
    bool HasMips() const noexcept { return hasMips_ != 0; }
    bool MipsStale() const noexcept { return mipsStale_ != 0; }
    // After a write that did not regenerate the chain (a draw into the texture,
    // or the pixels changing elsewhere): the next RefreshMips regenerates it.
    void MarkMipsStale() noexcept { mipsStale_ = hasMips_; }
    bool HasRenderTargetView() const noexcept { return renderView_; }
    // Whether the colour channels hold colour times alpha; recorded by every upload.
    bool PixelsPremultiplied() const noexcept { return premultiplied_; }
    void SetPixelsPremultiplied(bool premultiplied) noexcept { premultiplied_ = premultiplied; }
    // The texture for sampling and as a render target (when HasRenderTargetView).
    const std::shared_ptr<platform::GLTexture>& GetTexture() const noexcept { return texture_; }
    const std::shared_ptr<GPUResources>& Hub() const noexcept { return hub_; }
    std::shared_ptr<GPUVertexBuffer>& QuadVertexBuffer() noexcept { return quadVertexBuffer_; }
    Size GetSize() const noexcept { return {static_cast<double>(width_), static_cast<double>(height_)}; }

  private:
    struct Creation;
    struct PixelUpload;
    static std::shared_ptr<GPUTexture2D> Create(const Creation& creation);
    static std::shared_ptr<GPUTexture2D> Upload(const PixelUpload& upload, const RGBColorSpace& colorSpace,
                                                const std::shared_ptr<GPUResources>& hub);
    static std::shared_ptr<GPUTexture2D> MakePrepared(const TContiguousImage& image, GPUPixelFormat format,
                                                      const RGBColorSpace& colorSpace,
                                                      const std::uint8_t* levelData,
                                                      std::span<const MipLevelSize> levelSizes,
                                                      const std::shared_ptr<GPUResources>& hub);
    enum class ShaderCopy { Premultiply, EraseMask, MultiplyMask };
    void ShaderRegionCopy(ShaderCopy kind, const std::shared_ptr<GPUTexture2D>& source,
                          const std::shared_ptr<GPUTexture2D>& mask, bool maskSwitch, LongPoint destination,
                          LongRect sourceRect, GPUContext& context);
    void DrawMatte(const MatteDrawInputs& inputs, const DoubleRect& source, const DoubleRect* destinationRect,
                   const DoubleQuad* destinationQuad, const Size& targetSize,
                   const std::shared_ptr<GPUShaderConstantBuffer>* shapeConstants, const MatteXRay* xray,
                   const std::shared_ptr<GPUTexture2D>* xrayTexture, GPUContext& context);

    std::shared_ptr<platform::GLTexture> texture_;
    bool renderView_ = false;
    std::shared_ptr<GPUResources> hub_;
    std::shared_ptr<GPUVertexBuffer> quadVertexBuffer_;
    std::uint32_t width_;
    std::uint32_t height_;
    std::int32_t dxgiFormat_;
    GPUPixelFormat format_;
    RGBColorSpace colorSpace_;
    std::uint8_t hasMips_ = 0;
    std::uint8_t mipsStale_ = 0;
    bool premultiplied_ = false;
};

}  // namespace tamborelle
