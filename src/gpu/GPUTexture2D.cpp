// Making 2D textures: descriptions from the format's capability record, the mip
// chain and render-view rules, pixel uploads with optional premultiplication,
// staging read-back and PNG encoding.
#include "gpu/GPUTexture2D.h"

#include <cstring>
#include <mutex>

#include "core/files/TamborelleExceptions.h"
#include "core/image/ImageFormatTables.h"
#include "core/image/TContiguousImage.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUResultCodes.h"
#include "gpu/GPUVertexBuffer.h"
#include "gpu/TexturePremultiply.h"
#include "platform/gl/GLDevice.h"
#include "platform/gl/GLImmediateContext.h"
#include "platform/imaging/ImageEncoder.h"

namespace tamborelle {
namespace {

// Zero is refused explicitly because 0 & (0 - 1) is also 0 and would pass. For 64 the test gives
// 64 & 63 = 0, while for 96 it gives 96 & 95 = 64, so 96 fails.
bool IsPowerOfTwo(std::uint32_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}

const GPUFormatSupport& Support(const GPUResources& hub, GPUPixelFormat format) {
    // Callers get a reference, so the fallback record is static and outlives the call. The code is
    // checked before it indexes the capability table.
    static const GPUFormatSupport kNone{};
    const std::int32_t code = GPUPixelFormatCode(format);
    return GPUPixelFormatFromCode(code) ? hub.Capabilities().FormatSupport()[static_cast<std::size_t>(code)]
                                        : kNone;
}

// A chain only when asked, supported with automatic generation, and the size allows it.
bool ChainChosen(const GPUResources& hub, GPUPixelFormat format, std::uint32_t width, std::uint32_t height,
                 bool asked) {
    // A 256 x 128 texture passes on its size alone; 300 x 200 passes only with full
    // non-power-of-two support. A refused chain is no error: the texture is then made with one
    // level.
    const GPUFormatSupport& support = Support(hub, format);
    return asked && support.mipLevels != 0 && support.automaticMipGeneration != 0 &&
           ((IsPowerOfTwo(width) && IsPowerOfTwo(height)) || hub.Capabilities().FullNonPow2TextureSupport());
}

// Meant for catch blocks: it swaps a platform failure for the engine's exception, mapping the code
// and keeping the message.
[[noreturn]] void Raise(const platform::GLFailure& failure) {
    throw TamborelleException(ResultCodeForGLFailure(failure.Code()), failure.what());
}

platform::GLDevice& DeviceOf(const GPUResources& hub) {
    // Throwing here lets Create use the device without a null check of its own.
    if (!hub.Device().D3DDevice()) {
        throw TamborelleException(kResultInvalidCall, "no GPU device");
    }
    return *hub.Device().D3DDevice();
}

// The rows to upload: the image's own, or a premultiplied copy for the formats that
// have a premultiplication (8- and 16-bit RGBA).
struct UploadRows {
    // Points into the image's buffer or into copy. Moving an UploadRows keeps the vector's heap
    // block, so the pointer stays valid; copying one would leave it pointing into the other
    // object's vector.
    const std::uint8_t* data = nullptr;
    std::uint64_t rowBytes = 0;
    std::vector<std::uint8_t> copy;
    // Describes the pixels as they will be uploaded, not what the caller asked for; Upload records
    // it on the texture.
    bool premultiplied = false;
};

UploadRows RowsOf(const TContiguousImage& image, GPUPixelFormat format, bool premultiply,
                  bool alreadyPremultiplied, std::uint32_t width, std::uint32_t height) {
    UploadRows rows;
    rows.data = image.Buffer().Data();
    rows.rowBytes = image.RowBytes();
    rows.premultiplied = alreadyPremultiplied;
    // Pixels already premultiplied must not be multiplied twice: a colour of 200 at alpha 128
    // would fall to about 100 and then to about 50. For other formats the request is dropped
    // without an error and the flag keeps the caller's alreadyPremultiplied value.
    if (!premultiply || alreadyPremultiplied ||
        (format != GPUPixelFormat::RGBA8 && format != GPUPixelFormat::RGBA16)) {
        return rows;
    }
    // Premultiplying reads height full rows, so a shorter buffer is refused before the first read.
    if (static_cast<std::uint64_t>(height) * rows.rowBytes > image.Buffer().ByteSize()) {
        throw TamborelleException(kResultInvalidArgument, "image rows outside its buffer");
    }
    // The copy keeps the source stride, padding included, so rowBytes describes both buffers and
    // needs no change.
    rows.copy.resize(static_cast<std::size_t>(rows.rowBytes * height));
    if (format == GPUPixelFormat::RGBA8) {
        PremultiplyRGBA8(rows.data, rows.rowBytes, rows.copy.data(), rows.rowBytes, width, height);
    } else {
        PremultiplyRGBA16(rows.data, rows.rowBytes, rows.copy.data(), rows.rowBytes, width, height);
    }
    // Redirected only now, because both calls above still read the image through this pointer.
    rows.data = rows.copy.data();
    rows.premultiplied = true;
    return rows;
}

std::uint32_t ImageWidth(const TContiguousImage& image) {
    // A negative extent becomes 0; cast directly, -1 would turn into 4294967295.
    return static_cast<std::uint32_t>(image.Bounds().Width() > 0 ? image.Bounds().Width() : 0);
}
std::uint32_t ImageHeight(const TContiguousImage& image) {
    return static_cast<std::uint32_t>(image.Bounds().Height() > 0 ? image.Bounds().Height() : 0);
}

}  // namespace

// One set of choices that the factories fill in and Create turns into a texture. It borrows the
// colour space and the pixel pointers in levels, so both must stay valid until Create returns; the
// texture then holds its own copy of the colour space.
struct GPUTexture2D::Creation {
    Creation(std::uint32_t w, std::uint32_t h, GPUPixelFormat f, const RGBColorSpace& space,
             std::shared_ptr<GPUResources> h2)
        : width(w), height(h), format(f), colorSpace(&space), hub(std::move(h2)) {}

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    GPUPixelFormat format = GPUPixelFormat::RGBA8;
    const RGBColorSpace* colorSpace = nullptr;
    std::shared_ptr<GPUResources> hub;
    // Create also sets the bind flag whenever chain is set, even if this is false.
    bool renderTarget = false;  // bind flag
    // Counts only together with the bind flag: Create combines the two.
    bool renderView = false;    // the texture may be bound as a target
    bool chain = false;
    bool staging = false;
    // Includes level 0, so 1 means no smaller levels. Not used when chain is set.
    std::int32_t levelCount = 1;
    // Level 0 comes first, then the smaller ones in order. Empty means the texture is created
    // without initial pixels.
    std::vector<platform::GLSubresourceData> levels;
};

GPUPixelFormat GPUTexture2D::FormatForImageId(std::int32_t formatId) {
    return ImageFormatFromTImageFormatId(formatId);
}

// Records the description only; texture_ stays empty until Create or Wrap fills it. It is public
// because std::make_shared has to reach it, but objects should come from the factories, since
// EncodeToPNG relies on shared ownership.
GPUTexture2D::GPUTexture2D(std::uint32_t width, std::uint32_t height, GPUPixelFormat format,
                           const RGBColorSpace& colorSpace, const std::shared_ptr<GPUResources>& hub)
    : hub_(hub),
      width_(width),
      height_(height),
      dxgiFormat_(GPUPixelFormatToDXGI(format)),
      format_(format),
      colorSpace_(colorSpace) {}

GPUTexture2D::~GPUTexture2D() = default;

// Every factory except Wrap ends here, so the null hub check, the device lookup and the
// translation of creation failures are done once for all of them.
std::shared_ptr<GPUTexture2D> GPUTexture2D::Create(const Creation& c) {
    if (!c.hub) {
        throw TamborelleException(kResultInvalidCall, "no GPU hub");
    }
    platform::GLDevice& device = DeviceOf(*c.hub);
    auto texture = std::make_shared<GPUTexture2D>(c.width, c.height, c.format, *c.colorSpace, c.hub);
    platform::GLTextureDesc desc;
    desc.width = static_cast<std::int32_t>(c.width);
    desc.height = static_cast<std::int32_t>(c.height);
    desc.format = GPUPixelFormatCode(c.format);
    // Staging textures serve CPU access, so shader binding is switched off. The render target,
    // chain and level count choices are not applied in this branch.
    if (c.staging) {
        desc.usage = platform::GLUsage::Staging;
        desc.bind.shaderResource = false;
        desc.cpuRead = Support(*c.hub, c.format).cpuReadable != 0;
    } else {
        // A generated chain forces the render target binding even when no view was asked for.
        // renderView_ still follows the request, so such a texture can have its mips generated yet
        // ignore Clear.
        desc.bind.renderTarget = c.renderTarget || c.chain;
        desc.generateMips = c.chain;
        // With a chain the count is 0, the Direct3D convention for all levels down to 1 x 1, which
        // is nine for 256 x 256.
        desc.mipLevels = c.chain ? 0 : c.levelCount;
    }
    try {
        texture->texture_ = device.CreateTexture(desc, c.levels);
    } catch (const platform::GLFailure& failure) {
        Raise(failure);
    }
    texture->renderView_ = c.renderView && desc.bind.renderTarget;
    // Prepared levels arrive with their pixels, so they count as mips that are current. A
    // generated chain starts stale, because nothing has filled its smaller levels yet.
    texture->hasMips_ = (c.chain || c.levelCount > 1) ? 1 : 0;
    texture->mipsStale_ = c.chain ? 1 : 0;
    return texture;
}

std::shared_ptr<GPUTexture2D> GPUTexture2D::MakeRenderable(std::uint32_t width, std::uint32_t height,
                                                           GPUPixelFormat format, int bindOption,
                                                           const RGBColorSpace& colorSpace,
                                                           const std::shared_ptr<GPUResources>& hub) {
    Creation c(width, height, format, colorSpace, hub);
    // The hub is tested before the lookup, so a null one reaches Create, which raises the error. A
    // format that cannot be rendered to gives a texture without a view instead of a failure;
    // HasRenderTargetView tells the caller.
    c.renderTarget = bindOption == 1 && hub && Support(*hub, format).renderable != 0;
    c.renderView = c.renderTarget;
    return Create(c);
}

std::shared_ptr<GPUTexture2D> GPUTexture2D::MakeForImage(std::uint32_t width, std::uint32_t height,
                                                         GPUPixelFormat format, bool mipMapped,
                                                         const RGBColorSpace& colorSpace,
                                                         const std::shared_ptr<GPUResources>& hub) {
    Creation c(width, height, format, colorSpace, hub);
    // No pixels are supplied here, so a chain starts stale and waits for a RefreshMips after level
    // 0 has been written.
    c.chain = hub && ChainChosen(*hub, format, width, height, mipMapped);
    c.renderTarget = hub && Support(*hub, format).renderable != 0;
    c.renderView = c.renderTarget;
    return Create(c);
}

// Shared by the uploads: a chain gets level 0 by UpdateSubresource (and, with a
// context, its generation at once); otherwise the pixels are initial data.
struct GPUTexture2D::PixelUpload {
    // The factories below fill this struct by position. Reordering or inserting members shifts the
    // values in their brace lists, and swapped neighbouring bools would still compile.
    const TContiguousImage* image = nullptr;
    GPUPixelFormat format = GPUPixelFormat::RGBA8;
    bool mipMapped = false;
    bool renderView = true;
    bool premultiply = false;
    bool alreadyPremultiplied = false;
    GPUContext* context = nullptr;  // null: the hub's immediate context, chain left stale
};

std::shared_ptr<GPUTexture2D> GPUTexture2D::MakeFromImage(const TContiguousImage& image, bool mipMapped,
                                                          GPUPixelFormat format,
                                                          const RGBColorSpace& colorSpace, bool premultiply,
                                                          bool alreadyPremultiplied,
                                                          const std::shared_ptr<GPUResources>& hub) {
    // The null context selects the locked path in Upload, which writes level 0 but leaves the
    // chain stale.
    return Upload({&image, format, mipMapped, true, premultiply, alreadyPremultiplied, nullptr}, colorSpace,
                  hub);
}

std::shared_ptr<GPUTexture2D> GPUTexture2D::MakeFromImageOnContext(
    const TContiguousImage& image, bool mipMapped, bool renderView, GPUPixelFormat format,
    const RGBColorSpace& colorSpace, bool premultiply, bool alreadyPremultiplied, GPUContext& context,
    const std::shared_ptr<GPUResources>& hub) {
    // Upload takes no lock when a context is given and generates the chain on that same context.
    return Upload({&image, format, mipMapped, renderView, premultiply, alreadyPremultiplied, &context},
                  colorSpace, hub);
}

std::shared_ptr<GPUTexture2D> GPUTexture2D::MakeAlphaFromImage(const TContiguousImage& image,
                                                               const RGBColorSpace& colorSpace,
                                                               GPUContext& context,
                                                               const std::shared_ptr<GPUResources>& hub) {
    // The four flags are mipMapped, renderView, premultiply and alreadyPremultiplied. All are off,
    // so the texture has one level and no render view, and Clear does nothing to it.
    return Upload({&image, GPUPixelFormat::Alpha8, false, false, false, false, &context}, colorSpace, hub);
}

std::shared_ptr<GPUTexture2D> GPUTexture2D::MakeGrayFromImage(const TContiguousImage& image, bool mipMapped,
                                                              const RGBColorSpace& colorSpace,
                                                              GPUContext& context,
                                                              const std::shared_ptr<GPUResources>& hub) {
    return Upload({&image, GPUPixelFormat::R8, mipMapped, false, false, false, &context}, colorSpace, hub);
}

std::shared_ptr<GPUTexture2D> GPUTexture2D::Upload(const PixelUpload& upload, const RGBColorSpace& colorSpace,
                                                   const std::shared_ptr<GPUResources>& hub) {
    const TContiguousImage& image = *upload.image;
    Creation c(ImageWidth(image), ImageHeight(image), upload.format, colorSpace, hub);
    c.chain = hub && ChainChosen(*hub, upload.format, c.width, c.height, upload.mipMapped);
    c.renderTarget = true;
    c.renderView = upload.renderView;
    // The last row counts with its full stride: 100 rows of 400 bytes need 40000 bytes, and a
    // buffer of 39999 is refused. The check precedes every read of the pixels.
    if (static_cast<std::uint64_t>(image.RowBytes()) * c.height > image.Buffer().ByteSize()) {
        throw TamborelleException(kResultInvalidArgument, "image rows outside its buffer");
    }
    // Kept as a local to the end of the function, because both the creation and the later
    // subresource update read through its pointer.
    UploadRows rows =
        RowsOf(image, upload.format, upload.premultiply, upload.alreadyPremultiplied, c.width, c.height);
    // A single level is created together with its pixels and needs neither context nor lock. With
    // a chain, levels stays empty and level 0 is written after creation.
    if (!c.chain) {
        c.levels.push_back({rows.data, rows.rowBytes, rows.rowBytes * c.height});
    }
    std::shared_ptr<GPUTexture2D> texture = Create(c);
    // Taken from the rows, not from the request, so a format without premultiplication is not
    // marked as premultiplied by mistake.
    texture->premultiplied_ = rows.premultiplied;
    if (!c.chain) {
        return texture;
    }
    if (upload.context != nullptr) {
        platform::GLDeviceContext& context = upload.context->GetDeviceContext();
        // The null box means the whole of level 0. This write has to come before GenerateMips,
        // which derives the smaller levels from it.
        context.UpdateSubresource(texture->texture_, 0, nullptr, rows.data, rows.rowBytes,
                                  rows.rowBytes * c.height);
        context.GenerateMips(texture->texture_);
        texture->mipsStale_ = 0;
    } else {
        // The immediate context is shared through the hub, so the write holds the GPU mutex. hub
        // cannot be null here, as Create would have thrown. mipsStale_ keeps the 1 that Create
        // set, and a later RefreshMips builds the chain.
        std::lock_guard lock(hub->Device().GPUMutex());
        hub->Device().D3DContext()->UpdateSubresource(texture->texture_, 0, nullptr, rows.data, rows.rowBytes,
                                                      rows.rowBytes * c.height);
    }
    return texture;
}

std::shared_ptr<GPUTexture2D> GPUTexture2D::MakePrepared(const TContiguousImage& image, GPUPixelFormat format,
                                                         const RGBColorSpace& colorSpace,
                                                         const std::uint8_t* levelData,
                                                         std::span<const MipLevelSize> levelSizes,
                                                         const std::shared_ptr<GPUResources>& hub) {
    Creation c(ImageWidth(image), ImageHeight(image), format, colorSpace, hub);
    if (static_cast<std::uint64_t>(image.RowBytes()) * c.height > image.Buffer().ByteSize()) {
        throw TamborelleException(kResultInvalidArgument, "image rows outside its buffer");
    }
    c.levels.push_back({image.Buffer().Data(), image.RowBytes(), std::uint64_t{image.RowBytes()} * c.height});
    // One arm is a temporary, so the conditional yields a copy, and binding it to the reference
    // keeps it alive to the end of the function.
    const GPUFormatSupport& support = hub ? Support(*hub, format) : GPUFormatSupport{};
    // The same size rule as in ChainChosen. Support for automatic generation is not required,
    // since these levels come ready made.
    const bool sizeAllows = (IsPowerOfTwo(c.width) && IsPowerOfTwo(c.height)) ||
                            (hub && hub->Capabilities().FullNonPow2TextureSupport());
    // Twenty sizes are cut to 15, which makes 16 levels with level 0.
    std::size_t extra =
        support.mipLevels != 0 && sizeAllows ? std::min(levelSizes.size(), kMaxPreparedLevels) : 0;
    const std::uint8_t* cursor = levelData;
    for (std::size_t i = 0; i < extra && cursor != nullptr; ++i) {
        const MipLevelSize size = levelSizes[i];
        // The first empty size ends the list, even if valid ones follow, because levels cannot
        // have gaps. Sizes 128 x 128, 64 x 64, 0 x 0 and 16 x 16 give extra = 2 and three levels
        // in all.
        if (size.width <= 0 || size.height <= 0) {
            extra = i;
            break;
        }
        // Prepared levels are packed without row padding at the image's pixel size: 128 pixels of
        // 32 bits make a pitch of 512 bytes.
        const std::uint64_t rowPitch = static_cast<std::uint64_t>(size.width) * image.BitsPerPixel() / 8;
        c.levels.push_back({cursor, rowPitch, rowPitch * static_cast<std::uint64_t>(size.height)});
        // levelData comes without a length, so the caller must supply as many bytes as the used
        // sizes add up to.
        cursor += rowPitch * static_cast<std::uint64_t>(size.height);
    }
    // With null levelData the loop never runs and extra keeps its first value; without this reset,
    // resize would append levels that have no data.
    if (cursor == nullptr) {
        extra = 0;
    }
    c.levels.resize(1 + extra);
    c.levelCount = static_cast<std::int32_t>(c.levels.size());
    // premultiplied_ stays false on this path; a caller whose pixels are premultiplied has to say
    // so with SetPixelsPremultiplied.
    std::shared_ptr<GPUTexture2D> texture = Create(c);
    return texture;
}

std::shared_ptr<GPUTexture2D> GPUTexture2D::MakeWithMipImages(const TContiguousImage& image,
                                                              const RGBColorSpace& colorSpace,
                                                              const std::uint8_t* levelData,
                                                              std::span<const MipLevelSize> levelSizes,
                                                              const std::shared_ptr<GPUResources>& hub) {
    return MakePrepared(image, FormatForImageId(image.FormatId()), colorSpace, levelData, levelSizes, hub);
}

std::shared_ptr<GPUTexture2D> GPUTexture2D::MakeGrayWithMipImages(const TContiguousImage& image,
                                                                  const RGBColorSpace& colorSpace,
                                                                  const std::uint8_t* levelData,
                                                                  std::span<const MipLevelSize> levelSizes,
                                                                  const std::shared_ptr<GPUResources>& hub) {
    // The format is fixed at R8 while the level pitches come from the image's BitsPerPixel, so the
    // image must have 8 bits per pixel.
    return MakePrepared(image, GPUPixelFormat::R8, colorSpace, levelData, levelSizes, hub);
}

std::shared_ptr<GPUTexture2D> GPUTexture2D::MakeStaging(std::uint32_t width, std::uint32_t height,
                                                        GPUPixelFormat format,
                                                        const RGBColorSpace& colorSpace,
                                                        const std::shared_ptr<GPUResources>& hub) {
    Creation c(width, height, format, colorSpace, hub);
    c.staging = true;
    return Create(c);
}

std::shared_ptr<GPUTexture2D> GPUTexture2D::MakeRenderableCopy(const std::shared_ptr<GPUTexture2D>& source,
                                                               GPUContext& context, int bindOption) {
    // Same size, format and colour space as the source, so the copy below needs no conversion.
    std::shared_ptr<GPUTexture2D> copy = MakeRenderable(source->width_, source->height_, source->format_,
                                                        bindOption, source->colorSpace_, source->hub_);
    copy->CopyRegionFrom(
        source, {0, 0},
        {0, 0, static_cast<std::int32_t>(source->width_), static_cast<std::int32_t>(source->height_)},
        context);
    // A new texture starts as not premultiplied; without this line EncodeToPNG would label the
    // copy's pixels as straight alpha.
    copy->premultiplied_ = source->premultiplied_;
    return copy;
}

std::shared_ptr<GPUTexture2D> GPUTexture2D::Wrap(std::shared_ptr<platform::GLTexture> texture,
                                                 std::uint32_t width, std::uint32_t height,
                                                 GPUPixelFormat format, bool renderView,
                                                 const RGBColorSpace& colorSpace,
                                                 const std::shared_ptr<GPUResources>& hub) {
    // Nothing is checked against the GL texture: size, format and renderView are taken as given.
    // The wrapper starts with no mips and not premultiplied, whatever the previous user had
    // recorded.
    auto wrapped = std::make_shared<GPUTexture2D>(width, height, format, colorSpace, hub);
    wrapped->texture_ = std::move(texture);
    wrapped->renderView_ = renderView;
    return wrapped;
}

void GPUTexture2D::Clear(const TRGBColor& color, float alpha, GPUContext& context) {
    if (!renderView_) {
        return;
    }
    // Colour and alpha are passed on unmultiplied, and premultiplied_ is not touched; a caller
    // clearing to a partly transparent colour has to match the texture's convention itself.
    context.GetDeviceContext().ClearRenderTarget(texture_, {color.red, color.green, color.blue, alpha});
    // Only the first level is cleared: the smaller ones still show what was there.
    MarkMipsStale();
}

void GPUTexture2D::RefreshMips(GPUContext& context) {
    // Does nothing when the chain is current, so it is cheap to call before each draw that samples
    // the texture.
    if (hasMips_ != 0 && mipsStale_ != 0) {
        context.GetDeviceContext().GenerateMips(texture_);
        mipsStale_ = 0;
    }
}

void GPUTexture2D::RefreshMipsInRect(GPUContext& context, const LongRect& rect) {
    if (hasMips_ != 0 && mipsStale_ != 0) {
        context.GetDeviceContext().GenerateMipsInRect(
            texture_, platform::GLRect{rect.left, rect.top, rect.right, rect.bottom});
        // The whole chain is marked current although only the part under rect was made again. If
        // anything outside rect was also stale, it would stay outdated, so RefreshMips is needed
        // in that case.
        mipsStale_ = 0;
    }
}

void GPUTexture2D::ReadPixels(GPUContext& immediate, std::uint8_t* destination, std::uint64_t rowBytes) {
    // The given context is only checked; the reading itself goes through the hub's immediate
    // context.
    if (immediate.IsDeferred() || !hub_->Device().D3DContext()) {
        throw TamborelleException(kResultInvalidCall, "read-back needs the immediate context");
    }
    std::lock_guard lock(hub_->Device().GPUMutex());
    const std::uint64_t packed = std::uint64_t{width_} * GPUPixelFormatBitsPerPixel(format_) / 8;
    // At least 1, so that a format below 8 bits per pixel cannot cause a division by zero in the
    // test below.
    const std::uint64_t bytesPerPixel = std::max<std::uint64_t>(1, GPUPixelFormatBitsPerPixel(format_) / 8);
    try {
        // The direct path needs a stride that holds a full row and a whole number of pixels. For
        // 100 RGBA8 pixels, 400 and 512 qualify, while 402 and 300 take the detour through a
        // packed buffer.
        if (rowBytes >= packed && rowBytes % bytesPerPixel == 0) {
            // Straight into the caller's rows, padding and all.
            hub_->Device().D3DContext()->ReadTexture(texture_, 0, destination, rowBytes, rowBytes * height_);
            return;
        }
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(packed * height_));
        hub_->Device().D3DContext()->ReadTexture(texture_, 0, rows.data(), packed, rows.size());
        for (std::uint32_t row = 0; row < height_; ++row) {
            // Copies the smaller of both row sizes: a stride of 402 leaves its 2 spare bytes
            // untouched, and a stride of 300 cuts off the last 25 RGBA8 pixels of a 100 pixel row.
            std::memcpy(destination + row * rowBytes, rows.data() + row * packed, std::min(packed, rowBytes));
        }
    } catch (const platform::GLFailure& failure) {
        Raise(failure);
    }
}

namespace {
platform::GLBox BoxOf(const LongRect& rect) {
    // Right and bottom are exclusive, and the depth range 0 to 1 selects the single slice of a 2D
    // texture. Nothing is clipped here.
    return {static_cast<std::uint32_t>(rect.left),  static_cast<std::uint32_t>(rect.top),    0,
            static_cast<std::uint32_t>(rect.right), static_cast<std::uint32_t>(rect.bottom), 1};
}
}  // namespace

bool GPUTexture2D::CanReadRegions(const GPUContext& context) {
    // The same two conditions as in ReadRegion, so a caller can find out before preparing a
    // destination buffer.
    return !context.IsDeferred() && dynamic_cast<platform::GLImmediateContext*>(&context.GetDeviceContext());
}

bool GPUTexture2D::ReadRegion(GPUContext& context, const LongRect& rect, std::uint8_t* destination,
                              std::uint64_t rowBytes, std::uint64_t room) {
    auto* device = context.IsDeferred()
                       ? nullptr
                       : dynamic_cast<platform::GLImmediateContext*>(&context.GetDeviceContext());
    if (device == nullptr) {
        return false;
    }
    const platform::GLBox box = BoxOf(rect);
    try {
        device->ReadTexture(texture_, 0, destination, rowBytes, room, &box);
    } catch (const platform::GLFailure&) {
        // Unlike ReadPixels, which raises, a failed read is reported as false, so the caller can
        // choose another way.
        return false;
    }
    return true;
}

void GPUTexture2D::WriteRegion(GPUContext& context, const LongRect& rect, const std::uint8_t* source,
                               std::uint64_t rowBytes) {
    const platform::GLBox box = BoxOf(rect);
    // The slice pitch may be 0 because the box is one slice deep. Only level 0 changes, hence the
    // stale mark after it.
    context.GetDeviceContext().UpdateSubresource(texture_, 0, &box, source, rowBytes, 0);
    MarkMipsStale();
}

void GPUTexture2D::ReadMapped(
    GPUContext& context, const std::function<void(const std::uint8_t* data, std::uint64_t rowPitch)>& read) {
    platform::GLDeviceContext& device = context.GetDeviceContext();
    const platform::GLMappedSubresource mapped = device.Map(texture_, platform::GLMapMode::Read);
    // Unmaps on scope exit, also when read throws. It is set up after Map, so a failed Map is not
    // followed by an Unmap.
    struct Unmap {
        platform::GLDeviceContext& device;
        const std::shared_ptr<platform::GLTexture>& texture;
        ~Unmap() { device.Unmap(texture); }
    } unmap{device, texture_};
    // The pointer is valid only during this call. Rows must be stepped by rowPitch, which can be
    // larger than the packed row size.
    read(static_cast<const std::uint8_t*>(mapped.data), mapped.rowPitch);
}

std::vector<std::uint8_t> GPUTexture2D::EncodeToPNG(GPUContext& immediate, double dpiX, double dpiY) {
    // Comes first because the row size below assumes 4 bytes per pixel.
    if (!IsEightBitColorFormat(format_)) {
        throw TamborelleException(kResultInvalidArgument, "only 8-bit colour textures encode");
    }
    const std::shared_ptr<GPUTexture2D> self = shared_from_this();  // alive for the duration
    // Packed rows without padding, which lets ReadPixels write straight into the vector.
    const std::uint64_t rowBytes = std::uint64_t{width_} * 4;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rowBytes * height_));
    ReadPixels(immediate, pixels.data(), rowBytes);
    platform::ImageView view;
    // The channel order is passed to the encoder, so the pixels need no reordering here.
    view.format = format_ == GPUPixelFormat::BGRA8 || format_ == GPUPixelFormat::BGRA8SRGB
                      ? platform::ImagePixelFormat::Bgra8
                      : platform::ImagePixelFormat::Rgba8;
    view.width = width_;
    view.height = height_;
    view.stride = static_cast<std::size_t>(rowBytes);
    view.pixels = pixels.data();
    // The flag alone decides how alpha is read, so it must match the pixels or the encoded colours
    // come out wrong.
    view.alpha =
        premultiplied_ ? platform::AlphaConvention::Premultiplied : platform::AlphaConvention::Straight;
    // Rounds the resolution to float precision: 300 stays 300, while 72.1 becomes about
    // 72.0999985.
    view.dpiX = static_cast<double>(static_cast<float>(dpiX));
    view.dpiY = static_cast<double>(static_cast<float>(dpiY));
    return platform::ImageEncoder::Encode(platform::ImageFileFormat::Png, view);
}

}  // namespace tamborelle
