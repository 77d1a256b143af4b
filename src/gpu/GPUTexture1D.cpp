// Creating one-dimensional lookup textures.
#include "gpu/GPUTexture1D.h"

#include "core/files/TamborelleExceptions.h"
#include "core/image/TContiguousImage.h"
#include "gpu/GPUDevice.h"
#include "gpu/GPUResultCodes.h"
#include "platform/gl/GLDevice.h"

namespace tamborelle {

// Describes a lookup table first and creates its GL texture later. The factories record width,
// format and colour space; CreateLookupTable256 and UploadRow then lead to Create, which alone
// sets texture_. Until that succeeds the texture is null.
GPUTexture1D::GPUTexture1D(std::int32_t width, GPUPixelFormat format, const RGBColorSpace& colorSpace)
    : width_(width), format_(format), dxgiFormat_(GPUPixelFormatToDXGI(format)), colorSpace_(colorSpace) {}

std::shared_ptr<GPUTexture1D> GPUTexture1D::Make(std::int32_t width, GPUPixelFormat format,
                                                 const RGBColorSpace& colorSpace) {
    return std::shared_ptr<GPUTexture1D>(new GPUTexture1D(width, format, colorSpace));
}

std::shared_ptr<GPUTexture1D> GPUTexture1D::MakeDefault() {
    // A placeholder shape: CreateLookupTable256 replaces the width and format before creating
    // anything.
    return Make(0, GPUPixelFormat::BGRA8, RGBColorSpace{});
}

std::shared_ptr<GPUTexture1D> GPUTexture1D::MakeFromOneChannelImage(const TContiguousImage& image,
                                                                    const RGBColorSpace& colorSpace,
                                                                    GPUContext& context,
                                                                    const GPUDevice& device) {
    std::shared_ptr<GPUTexture1D> texture =
        Make(static_cast<std::int32_t>(image.Bounds().Width()), GPUPixelFormat::R8, colorSpace);
    // The texture is one row high, so the data pointer and one row's byte count describe all that
    // is uploaded.
    texture->UploadRow(context, device, image.RowBytes(), image.Buffer().Data());
    return texture;
}

// Overrides whatever shape the object was made with. The fields change before Create because it
// builds the description from them, and they stay changed if it throws.
void GPUTexture1D::CreateLookupTable256(const GPUDevice& device, const std::uint8_t* bytes) {
    width_ = 256;
    format_ = GPUPixelFormat::R8;
    dxgiFormat_ = GPUPixelFormatToDXGI(format_);
    Create(device, bytes, 256);
}

void GPUTexture1D::UploadRow(GPUContext& /*context*/, const GPUDevice& device, std::uint64_t rowBytes,
                             const std::uint8_t* pixels) {
    Create(device, pixels, rowBytes);
}

void GPUTexture1D::Create(const GPUDevice& device, const std::uint8_t* pixels, std::uint64_t rowBytes) {
    if (!device.D3DDevice()) {
        throw TamborelleException(kResultInvalidCall, "no GPU device");
    }
    platform::GLTextureDesc desc;
    desc.dimension = platform::GLTextureDimension::Texture1D;
    desc.width = width_;
    desc.height = 1;
    desc.format = GPUPixelFormatCode(format_);
    // With a single row, the row size is also the size of the whole level, so it is given twice.
    const platform::GLSubresourceData data{pixels, rowBytes, rowBytes};
    try {
        // Null pixels take the call without initial data, so no null source pointer reaches the
        // device.
        if (pixels != nullptr) {
            // Assigned only once creation succeeds, so a failure leaves the previous texture in
            // place.
            texture_ = device.D3DDevice()->CreateTexture(desc, std::span(&data, 1));
        } else {
            texture_ = device.D3DDevice()->CreateTexture(desc);
        }
    } catch (const platform::GLFailure& failure) {
        // Callers see a result code instead of the GL layer's own failure type; the driver text is
        // kept as the message.
        throw TamborelleException(ResultCodeForGLFailure(failure.Code()), failure.what());
    }
}

}  // namespace tamborelle
