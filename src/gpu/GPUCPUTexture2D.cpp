// CPU-backed textures: the makers, and the GPU copy made, counted and dropped
// under the object's lock.
#include "gpu/GPUCPUTexture2D.h"

#include "core/color/ColorProfile.h"

#include <algorithm>
#include <array>
#include <span>
#include "core/image/GaussianEqualization.h"
#include "core/image/ImageDecoding.h"
#include "core/image/TAlpha8Image.h"
#include "core/image/TContiguousImage.h"
#include "core/image/TRGBA32Image.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {
namespace {

// Pairs a CPU image with a GPU texture that can be dropped and made again from it. The makers sort
// images by format id into one-channel and color, and those ending in On also create the texture
// at once. The creation methods go through Create, which picks the texture maker from the channel
// kind and the presence of a level table. Acquire and release calls keep a use count, and the
// texture goes when it reaches zero. The object's mutex guards creation, release and reading of
// the texture.
bool IsOneChannelId(std::int32_t id) {
    return id == kFormatIdGray8 || id == kFormatIdAlpha8;
}
bool IsColorId(std::int32_t id) {
    return id == kFormatIdRGBA32 || id == kFormatIdRGBA64;
}

}  // namespace

GPUCPUTexture2D::GPUCPUTexture2D(Image image, std::shared_ptr<ColorProfile> profile, bool oneChannel)
    : image_(std::move(image)), profile_(std::move(profile)), oneChannel_(oneChannel) {
    if (image_) {
        width_ = static_cast<std::int32_t>(image_->Bounds().Width());
        height_ = static_cast<std::int32_t>(image_->Bounds().Height());
    }
}

GPUCPUTexture2D::~GPUCPUTexture2D() = default;

std::shared_ptr<GPUCPUTexture2D> GPUCPUTexture2D::MakeColor(Image image,
                                                            std::shared_ptr<ColorProfile> profile) {
    return std::shared_ptr<GPUCPUTexture2D>(new GPUCPUTexture2D(std::move(image), std::move(profile), false));
}

std::shared_ptr<GPUCPUTexture2D> GPUCPUTexture2D::MakeOneChannel(Image image,
                                                                 std::shared_ptr<ColorProfile> profile) {
    return std::shared_ptr<GPUCPUTexture2D>(new GPUCPUTexture2D(std::move(image), std::move(profile), true));
}

// The image comes by reference so that it is moved from only when its format is accepted; on a
// null return for an unknown format the caller still owns it.
std::shared_ptr<GPUCPUTexture2D> GPUCPUTexture2D::MakeFromImage(Image& image,
                                                                std::shared_ptr<ColorProfile> profile) {
    if (!image) {
        return nullptr;
    }
    const std::int32_t id = image->FormatId();
    if (IsOneChannelId(id)) {
        return MakeOneChannel(std::move(image), std::move(profile));
    }
    if (IsColorId(id)) {
        return MakeColor(std::move(image), std::move(profile));
    }
    return nullptr;
}

std::shared_ptr<GPUCPUTexture2D> GPUCPUTexture2D::MakeColorOn(Image image,
                                                              std::shared_ptr<ColorProfile> profile,
                                                              GPUContext& context,
                                                              const std::shared_ptr<GPUResources>& hub) {
    std::shared_ptr<GPUCPUTexture2D> texture = MakeColor(std::move(image), std::move(profile));
    texture->CreateGPUTextureOn(context, hub);
    return texture;
}

std::shared_ptr<GPUCPUTexture2D> GPUCPUTexture2D::MakeOneChannelOn(Image image,
                                                                   std::shared_ptr<ColorProfile> profile,
                                                                   GPUContext& context,
                                                                   const std::shared_ptr<GPUResources>& hub) {
    std::shared_ptr<GPUCPUTexture2D> texture = MakeOneChannel(std::move(image), std::move(profile));
    texture->CreateGPUTextureOn(context, hub);
    return texture;
}

std::shared_ptr<GPUCPUTexture2D> GPUCPUTexture2D::MakeFromImageWithGPUTexture(
    Image& image, std::shared_ptr<ColorProfile> profile, GPUContext& context,
    const std::shared_ptr<GPUResources>& hub) {
    if (!image) {
        return nullptr;
    }
    const std::int32_t id = image->FormatId();
    if (IsOneChannelId(id)) {
        return MakeOneChannelOn(std::move(image), std::move(profile), context, hub);
    }
    if (IsColorId(id)) {
        return MakeColorOn(std::move(image), std::move(profile), context, hub);
    }
    return nullptr;
}

// Builds a one-channel texture whose mip levels come ready made. A non-empty level table makes
// Create use levelData instead of the image alone. The given width and height replace those the
// constructor took from the image, so they may differ from its bounds.
std::shared_ptr<GPUCPUTexture2D> GPUCPUTexture2D::MakeWithSourceData(
    Image image, std::vector<std::uint8_t> levelData, std::vector<std::uint8_t> extraBlock,
    std::vector<MipLevelSize> levelTable, std::shared_ptr<ColorProfile> profile, std::int32_t width,
    std::int32_t height, std::u16string name, const Uuid& identifier) {
    std::shared_ptr<GPUCPUTexture2D> texture = MakeOneChannel(std::move(image), std::move(profile));
    texture->levelData_ = std::move(levelData);
    texture->extraBlock_ = std::move(extraBlock);
    texture->levelTable_ = std::move(levelTable);
    texture->width_ = width;
    texture->height_ = height;
    texture->SetName(std::move(name));
    texture->SetIdentifier(identifier);
    return texture;
}

std::shared_ptr<GPUCPUTexture2D> GPUCPUTexture2D::LoadFromImageFile(
    const std::filesystem::path& path, GPUContext& context, std::shared_ptr<ColorProfile>& profile,
    const std::shared_ptr<GPUResources>& hub) {
    try {
        // Every source depth and channel count decodes to 8-bit RGBA.
        std::unique_ptr<DecodedImageBuffer> decoded = DecodeImageFile(path, {2, 2, 2}, {2, 2, 2}, nullptr);
        if (!decoded || !decoded->image) {
            return nullptr;
        }
        // Handed out before the cast below, so the caller's profile can change even when the
        // result is null.
        profile = decoded->profile;
        auto* contiguous = dynamic_cast<TContiguousImage*>(decoded->image.get());
        if (contiguous == nullptr) {
            return nullptr;
        }
        // For a moment both pointers own the image; release follows at once, with nothing between
        // that can throw, so it is deleted only once.
        Image image(contiguous);
        decoded->image.release();
        return MakeFromImageWithGPUTexture(image, decoded->profile, context, hub);
    } catch (const std::exception& failure) {
        // A failed decode or texture creation ends here as a log line and a null result, so
        // callers test the pointer and need not catch.
        platform::DebugOutput::Printf("Loading image %s failed: %s\n", path.string().c_str(), failure.what());
        return nullptr;
    }
}

// Builds a forward map from the source's histogram and applies it to the image and to the stored
// mip levels, so both show the same tones. The inverse map goes back through inverseMap. The copy
// shares the source's profile and takes its name, size and level table, but gets the new
// identifier and no GPU texture yet.
std::shared_ptr<GPUCPUTexture2D> GPUCPUTexture2D::MakeHistogramEqualizedCopy(
    const GPUCPUTexture2D& source, std::vector<std::uint8_t>& inverseMap, const Uuid& identifier,
    const std::shared_ptr<GPUResources>& /*hub*/) {
    if (!source.image_ || !IsOneChannelId(source.image_->FormatId())) {
        return nullptr;
    }
    std::vector<std::uint32_t> bins;
    source.image_->Histogram(bins);
    // The span below has a fixed extent of 256, so the vector must have exactly that many entries;
    // missing bins become zero.
    bins.resize(256);
    std::array<std::uint8_t, 256> forward{};
    inverseMap.assign(1024, 0);
    BuildGaussianEqualizationMaps(std::span<const std::uint32_t, 256>(bins.data(), 256), forward,
                                  std::span<std::uint8_t, 1024>(inverseMap.data(), 1024));

    const LongRect bounds = source.image_->Bounds();
    Image image = source.image_->FormatId() == kFormatIdAlpha8 ? std::make_unique<TAlpha8Image>(bounds)
                                                               : std::make_unique<TGray8Image>(bounds);
    // Every byte of every row, padding included, goes through the map, row by
    // row: the copy's rows may be longer than the source's (a paper's stride is
    // its width, the copy's is rounded up).
    const PixelBuffer& from = source.image_->Buffer();
    const PixelBuffer& to = image->Buffer();
    const std::uint64_t rowBytes = std::min(from.RowBytes(), to.RowBytes());
    // A zero stride would divide by zero, so it counts as no rows. With 3000 bytes at stride 300
    // against 3040 at 304, both give 10 rows, and 300 bytes of each are mapped.
    const std::uint64_t rows =
        from.RowBytes() == 0 || to.RowBytes() == 0
            ? 0
            : std::min(from.ByteSize() / from.RowBytes(), to.ByteSize() / to.RowBytes());
    for (std::uint64_t y = 0; y < rows; ++y) {
        // Plain pointers: stores through a byte pointer would otherwise reload
        // the buffers' fields on every pixel.
        const std::uint8_t* in = from.Data() + y * from.RowBytes();
        std::uint8_t* out = to.Data() + y * to.RowBytes();
        for (std::uint64_t x = 0; x < rowBytes; ++x) {
            // The index is a byte, so it cannot leave the 256-entry map.
            out[x] = forward[in[x]];
        }
    }
    std::vector<std::uint8_t> levels(source.levelData_.size());
    const std::uint8_t* levelsIn = source.levelData_.data();
    std::uint8_t* levelsOut = levels.data();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        levelsOut[i] = forward[levelsIn[i]];
    }
    std::shared_ptr<GPUCPUTexture2D> copy =
        MakeWithSourceData(std::move(image), std::move(levels), source.extraBlock_, source.levelTable_,
                           source.profile_, source.width_, source.height_, source.name_, identifier);
    return copy;
}

// Wraps an existing texture, which must not be null. The CPU image is newly made with the same
// dimensions and its pixels are not read back from the GPU. Since texture_ is already set, Create
// leaves it alone.
std::shared_ptr<GPUCPUTexture2D> GPUCPUTexture2D::MakeFromGPUTexture(std::shared_ptr<GPUTexture2D> gpuTexture,
                                                                     std::shared_ptr<ColorProfile> profile) {
    const LongRect bounds{0, 0, static_cast<std::int32_t>(gpuTexture->Width()),
                          static_cast<std::int32_t>(gpuTexture->Height())};
    std::shared_ptr<GPUCPUTexture2D> texture =
        MakeColor(std::make_unique<TRGBA32Image>(bounds), std::move(profile));
    texture->texture_ = std::move(gpuTexture);
    return texture;
}

// Parses the profile on first need, and only if it has bytes to parse; with no profile the default
// color space is used.
RGBColorSpace GPUCPUTexture2D::ColorSpace() const {
    if (!profile_) {
        return RGBColorSpace{};
    }
    if (!profile_->IsValid() && !profile_->GetBytes().empty()) {
        profile_->ParseICCProfile();
    }
    return profile_->GetWorkingColorSpace();
}

// The caller must hold mutex_. Does nothing when a texture exists, so repeated calls are cheap, or
// when there is no image to build from.
void GPUCPUTexture2D::Create(GPUContext& context, const std::shared_ptr<GPUResources>& hub) {
    if (texture_ || !image_) {
        return;
    }
    const RGBColorSpace space = ColorSpace();
    if (oneChannel_) {
        texture_ =
            levelTable_.empty()
                ? GPUTexture2D::MakeGrayFromImage(*image_, mipFlag_, space, context, hub)
                : GPUTexture2D::MakeGrayWithMipImages(*image_, space, levelData_.data(), levelTable_, hub);
    } else if (levelTable_.empty()) {
        texture_ = GPUTexture2D::MakeFromImageOnContext(*image_, mipFlag_, false,
                                                        GPUTexture2D::FormatForImageId(image_->FormatId()),
                                                        space, true, false, context, hub);
    } else {
        texture_ = GPUTexture2D::MakeWithMipImages(*image_, space, levelData_.data(), levelTable_, hub);
    }
}

// Uses the caller's context and does not take the device's GPU mutex, unlike CreateGPUTexture.
void GPUCPUTexture2D::CreateGPUTextureOn(GPUContext& context, const std::shared_ptr<GPUResources>& hub) {
    std::lock_guard lock(mutex_);
    Create(context, hub);
}

void GPUCPUTexture2D::CreateGPUTexture(const std::shared_ptr<GPUResources>& hub) {
    std::lock_guard lock(mutex_);
    if (levelTable_.empty()) {
        // Cleared before the early return, so the flag stays off for later creations too, even if
        // this call makes nothing.
        mipFlag_ = false;
    }
    if (texture_ || !image_ || !hub->Device().ImmediateContext()) {
        return;
    }
    // The object's lock comes first and the GPU mutex second, as in the one-row textures. The
    // checks above run before it, so a call with nothing to do never waits for the GPU.
    std::lock_guard gpu(hub->Device().GPUMutex());
    Create(*hub->Device().ImmediateContext(), hub);
}

void GPUCPUTexture2D::AcquireGPUTexture(const std::shared_ptr<GPUResources>& hub) {
    // Counted before the texture is made, so a release running at the same time sees this use and
    // does not drop the texture. The count stays raised even if no texture results.
    useCount_.fetch_add(1);
    CreateGPUTexture(hub);
}

void GPUCPUTexture2D::AcquireGPUTextureOn(GPUContext& context, const std::shared_ptr<GPUResources>& hub) {
    useCount_.fetch_add(1);
    CreateGPUTextureOn(context, hub);
}

// After two acquires the first release takes the count from 2 to 1 and keeps the texture; the
// second reaches 0 and drops it. A release at 0 leaves the count there and still drops any
// texture.
void GPUCPUTexture2D::ReleaseGPUTextureUse() {
    std::lock_guard lock(mutex_);
    if (useCount_.load() > 0) {
        useCount_.fetch_sub(1);
    }
    if (useCount_.load() < 0) {
        useCount_.store(0);
    }
    if (useCount_.load() == 0) {
        // Locks mutex_ a second time on this thread, so the mutex has to be recursive.
        ReleaseGPUTexture();
    }
}

// Ignores the use count. Holders of a pointer from GetGPUTexture keep their texture alive, and the
// next creation call builds a new one from the image.
void GPUCPUTexture2D::ReleaseGPUTexture() {
    std::lock_guard lock(mutex_);
    texture_.reset();
}

std::shared_ptr<GPUTexture2D> GPUCPUTexture2D::GetGPUTexture() const {
    std::lock_guard lock(mutex_);
    return texture_;
}

// Gives the image's own bounds, which can differ from width_ and height_ after MakeWithSourceData;
// without an image the rectangle is a default one.
LongRect GPUCPUTexture2D::GetImageBounds() const {
    return image_ ? image_->Bounds() : LongRect{};
}

}  // namespace tamborelle
