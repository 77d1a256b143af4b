// A one-dimensional texture used as a lookup table by shaders: the device objects' 256-entry
// tables and the per-paper and per-tip tables made from byte lists.
#pragma once

#include <cstdint>
#include <memory>

#include "core/color/RGBColorSpace.h"
#include "core/image/GPUPixelFormat.h"

namespace tamborelle::platform {
class GLTexture;
}

namespace tamborelle {

class GPUContext;
class GPUDevice;
class TContiguousImage;

class GPUTexture1D : public std::enable_shared_from_this<GPUTexture1D> {
  public:
    static std::shared_ptr<GPUTexture1D> Make(std::int32_t width, GPUPixelFormat format,
                                              const RGBColorSpace& colorSpace);
    // Width 0, format 0, the default colour space.
    static std::shared_ptr<GPUTexture1D> MakeDefault();
    // A one-row gray image as a table of its width in format 10.
    static std::shared_ptr<GPUTexture1D> MakeFromOneChannelImage(const TContiguousImage& image,
                                                                 const RGBColorSpace& colorSpace,
                                                                 GPUContext& context,
                                                                 const GPUDevice& device);

    // 256 one-byte entries; null leaves the contents undefined.
    void CreateLookupTable256(const GPUDevice& device, const std::uint8_t* bytes);
    // Creates the texture with the row as its contents. Raises TamborelleException
    // with the result code on failure.
    void UploadRow(GPUContext& context, const GPUDevice& device, std::uint64_t rowBytes,
                   const std::uint8_t* pixels);

    // The texture shaders bind (null until created).
    const std::shared_ptr<platform::GLTexture>& GetShaderResourceView() const noexcept { return texture_; }
    std::int32_t Width() const noexcept { return width_; }
    GPUPixelFormat Format() const noexcept { return format_; }
    std::int32_t DXGIFormat() const noexcept { return dxgiFormat_; }
    const RGBColorSpace& ColorSpace() const noexcept { return colorSpace_; }

  private:
    GPUTexture1D(std::int32_t width, GPUPixelFormat format, const RGBColorSpace& colorSpace);
    void Create(const GPUDevice& device, const std::uint8_t* pixels, std::uint64_t rowBytes);

    std::shared_ptr<platform::GLTexture> texture_;
    std::int32_t width_;
    GPUPixelFormat format_;
    std::int32_t dxgiFormat_;
    RGBColorSpace colorSpace_;
};

}  // namespace tamborelle
