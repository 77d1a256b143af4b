// An image kept on the CPU whose GPU texture is made on demand and dropped when
// unused or when the device goes away; icons, cursors, covers, brush tips and
// paper textures. Every colour upload is premultiplied, whichever path makes it,
// so a texture made again after a release looks the same.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/geometry/LongRect.h"
#include "core/system/Uuid.h"
#include "gpu/GPUTexture2D.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

class ColorProfile;
class GPUContext;
class GPUResources;
class TContiguousImage;

class GPUCPUTexture2D : public std::enable_shared_from_this<GPUCPUTexture2D> {
  public:
    using Image = std::unique_ptr<TContiguousImage>;

    static std::shared_ptr<GPUCPUTexture2D> MakeColor(Image image, std::shared_ptr<ColorProfile> profile);
    static std::shared_ptr<GPUCPUTexture2D> MakeOneChannel(Image image,
                                                           std::shared_ptr<ColorProfile> profile);
    // Gray and alpha images become one-channel, 32- and 64-bit colour images colour;
    // any other format gives null and leaves the image with the caller.
    static std::shared_ptr<GPUCPUTexture2D> MakeFromImage(Image& image,
                                                          std::shared_ptr<ColorProfile> profile);
    static std::shared_ptr<GPUCPUTexture2D> MakeColorOn(Image image, std::shared_ptr<ColorProfile> profile,
                                                        GPUContext& context,
                                                        const std::shared_ptr<GPUResources>& hub);
    static std::shared_ptr<GPUCPUTexture2D> MakeOneChannelOn(Image image,
                                                             std::shared_ptr<ColorProfile> profile,
                                                             GPUContext& context,
                                                             const std::shared_ptr<GPUResources>& hub);
    static std::shared_ptr<GPUCPUTexture2D> MakeFromImageWithGPUTexture(
        Image& image, std::shared_ptr<ColorProfile> profile, GPUContext& context,
        const std::shared_ptr<GPUResources>& hub);
    // A one-channel object with prepared levels and the owner's extra block.
    static std::shared_ptr<GPUCPUTexture2D> MakeWithSourceData(
        Image image, std::vector<std::uint8_t> levelData, std::vector<std::uint8_t> extraBlock,
        std::vector<MipLevelSize> levelTable, std::shared_ptr<ColorProfile> profile, std::int32_t width,
        std::int32_t height, std::u16string name, const Uuid& identifier);
    // The first frame of an image file as a colour texture (32-bit RGBA), made on the
    // context; the file's colour profile goes to the caller's place. Any failure gives
    // null, nothing is thrown.
    static std::shared_ptr<GPUCPUTexture2D> LoadFromImageFile(const std::filesystem::path& path,
                                                              GPUContext& context,
                                                              std::shared_ptr<ColorProfile>& profile,
                                                              const std::shared_ptr<GPUResources>& hub);
    // A copy of a one-channel object whose grey levels are reshaped to a Gaussian
    // distribution (image and prepared levels alike); inverseMap receives the 1,024
    // entries that take the levels back. Null, with inverseMap untouched, for colour.
    static std::shared_ptr<GPUCPUTexture2D> MakeHistogramEqualizedCopy(
        const GPUCPUTexture2D& source, std::vector<std::uint8_t>& inverseMap, const Uuid& identifier,
        const std::shared_ptr<GPUResources>& hub);
    // Around an existing GPU texture; the CPU image is a blank one of its size.
    static std::shared_ptr<GPUCPUTexture2D> MakeFromGPUTexture(std::shared_ptr<GPUTexture2D> texture,
                                                               std::shared_ptr<ColorProfile> profile);

    ~GPUCPUTexture2D();
    GPUCPUTexture2D(const GPUCPUTexture2D&) = delete;
    GPUCPUTexture2D& operator=(const GPUCPUTexture2D&) = delete;

    // Make the GPU texture when there is none: on the given context, or on the hub's
    // immediate one (which also stops plain images asking for a mip chain).
    void CreateGPUTextureOn(GPUContext& context, const std::shared_ptr<GPUResources>& hub);
    void CreateGPUTexture(const std::shared_ptr<GPUResources>& hub);
    // Count a use, then create.
    void AcquireGPUTexture(const std::shared_ptr<GPUResources>& hub);
    void AcquireGPUTextureOn(GPUContext& context, const std::shared_ptr<GPUResources>& hub);
    // Uncount a use; the last one drops the GPU texture. The count never goes below 0.
    void ReleaseGPUTextureUse();
    // Drops the GPU texture whatever the count.
    void ReleaseGPUTexture();

    std::shared_ptr<GPUTexture2D> GetGPUTexture() const;
    const std::shared_ptr<ColorProfile>& Profile() const noexcept { return profile_; }
    LongRect GetImageBounds() const;
    const TContiguousImage* GetImage() const noexcept { return image_.get(); }
    std::int32_t Width() const noexcept { return width_; }
    std::int32_t Height() const noexcept { return height_; }
    bool IsOneChannel() const noexcept { return oneChannel_; }
    bool MipFlag() const noexcept { return mipFlag_; }
    const std::vector<MipLevelSize>& LevelTable() const noexcept { return levelTable_; }
    const std::vector<std::uint8_t>& ExtraBlock() const noexcept { return extraBlock_; }
    std::uint64_t LevelDataSize() const noexcept { return levelData_.size(); }
    const std::vector<std::uint8_t>& LevelData() const noexcept { return levelData_; }

    // The name and identifier the texture was made or read with; BuiltIn
    // marks a texture of the package, which is never written to a file.
    const std::u16string& Name() const noexcept { return name_; }
    void SetName(std::u16string name) { name_ = std::move(name); }
    const Uuid& Identifier() const noexcept { return identifier_; }
    void SetIdentifier(const Uuid& identifier) { identifier_ = identifier; }
    bool BuiltIn() const noexcept { return builtIn_; }
    void SetBuiltIn(bool builtIn) { builtIn_ = builtIn; }

  private:
    GPUCPUTexture2D(Image image, std::shared_ptr<ColorProfile> profile, bool oneChannel);
    RGBColorSpace ColorSpace() const;
    void Create(GPUContext& context, const std::shared_ptr<GPUResources>& hub);

    Image image_;
    std::shared_ptr<GPUTexture2D> texture_;
    std::vector<std::uint8_t> levelData_;
    std::vector<MipLevelSize> levelTable_;
    std::vector<std::uint8_t> extraBlock_;
    std::shared_ptr<ColorProfile> profile_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    mutable platform::LeveledRecursiveMutex<platform::LockLevel::CPUTexture> mutex_;
    std::u16string name_;
    Uuid identifier_{};
    bool builtIn_ = false;
    std::atomic<std::int32_t> useCount_{0};
    bool oneChannel_ = false;
    bool mipFlag_ = true;
};

}  // namespace tamborelle
