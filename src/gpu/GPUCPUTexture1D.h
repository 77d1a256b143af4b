// A byte table kept as a one-row gray image whose one-dimensional lookup texture
// is made on demand.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "core/system/Uuid.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

class ColorProfile;
class GPUDevice;
class GPUTexture1D;
class TGray8Image;

class GPUCPUTexture1D : public std::enable_shared_from_this<GPUCPUTexture1D> {
  public:
    // n bytes as an n by 1 image.
    static std::shared_ptr<GPUCPUTexture1D> MakeFromBytes(std::span<const std::uint8_t> bytes,
                                                          std::shared_ptr<ColorProfile> profile);
    ~GPUCPUTexture1D();
    GPUCPUTexture1D(const GPUCPUTexture1D&) = delete;
    GPUCPUTexture1D& operator=(const GPUCPUTexture1D&) = delete;

    // Makes the texture (format 10, no mips) on the device's immediate context once.
    void CreateGPUTexture(const GPUDevice& device);

    std::shared_ptr<GPUTexture1D> GetGPUTexture() const;
    const TGray8Image* GetImage() const noexcept { return image_.get(); }
    std::int32_t Width() const noexcept { return width_; }
    std::int32_t Height() const noexcept { return 1; }

    // The name and identifier the texture was made or read with; BuiltIn
    // marks a texture of the package, which is never written to a file.
    const std::u16string& Name() const noexcept { return name_; }
    void SetName(std::u16string name) { name_ = std::move(name); }
    const Uuid& Identifier() const noexcept { return identifier_; }
    void SetIdentifier(const Uuid& identifier) { identifier_ = identifier; }
    bool BuiltIn() const noexcept { return builtIn_; }
    void SetBuiltIn(bool builtIn) { builtIn_ = builtIn; }

  private:
    GPUCPUTexture1D(std::unique_ptr<TGray8Image> image, std::shared_ptr<ColorProfile> profile,
                    std::int32_t width);

    std::unique_ptr<TGray8Image> image_;
    std::shared_ptr<GPUTexture1D> texture_;
    std::shared_ptr<ColorProfile> profile_;
    std::int32_t width_;
    mutable platform::LeveledRecursiveMutex<platform::LockLevel::CPUTexture> mutex_;
    std::u16string name_;
    Uuid identifier_{};
    bool builtIn_ = false;
};

}  // namespace tamborelle
