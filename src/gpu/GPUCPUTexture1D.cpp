// The one-row lookup tables of papers and tips.
#include "gpu/GPUCPUTexture1D.h"

#include <cstring>

#include "core/color/ColorProfile.h"
#include "core/image/TGray8Image.h"
#include "gpu/GPUDevice.h"
#include "gpu/GPUTexture1D.h"

namespace tamborelle {

// Keeps a byte table as a one-row gray image and builds its lookup texture from it when asked.
// MakeFromBytes is the way in, and CreateGPUTexture later fills texture_ under the object's lock,
// which GetGPUTexture also takes. Until that succeeds the getter returns null.
GPUCPUTexture1D::GPUCPUTexture1D(std::unique_ptr<TGray8Image> image, std::shared_ptr<ColorProfile> profile,
                                 std::int32_t width)
    : image_(std::move(image)), profile_(std::move(profile)), width_(width) {}

GPUCPUTexture1D::~GPUCPUTexture1D() = default;

std::shared_ptr<GPUCPUTexture1D> GPUCPUTexture1D::MakeFromBytes(std::span<const std::uint8_t> bytes,
                                                                std::shared_ptr<ColorProfile> profile) {
    const auto width = static_cast<std::int32_t>(bytes.size());
    auto image = std::make_unique<TGray8Image>(LongRect{0, 0, width, 1});
    if (!bytes.empty()) {
        std::memcpy(image->Buffer().Data(), bytes.data(), bytes.size());
    }
    // The constructor is private, which rules out make_shared.
    return std::shared_ptr<GPUCPUTexture1D>(new GPUCPUTexture1D(std::move(image), std::move(profile), width));
}

void GPUCPUTexture1D::CreateGPUTexture(const GPUDevice& device) {
    std::lock_guard lock(mutex_);
    // Without an immediate context nothing is made and no error is raised; a later call can try
    // again.
    if (texture_ || !image_ || !device.ImmediateContext()) {
        return;
    }
    RGBColorSpace space;
    if (profile_) {
        if (!profile_->IsValid() && !profile_->GetBytes().empty()) {
            profile_->ParseICCProfile();
        }
        space = profile_->GetWorkingColorSpace();
    }
    // Taken after the object's own lock; code that takes both must keep this order or risk a
    // deadlock.
    std::lock_guard gpu(device.GPUMutex());
    texture_ = GPUTexture1D::MakeFromOneChannelImage(*image_, space, *device.ImmediateContext(), device);
}

std::shared_ptr<GPUTexture1D> GPUCPUTexture1D::GetGPUTexture() const {
    std::lock_guard lock(mutex_);
    return texture_;
}

}  // namespace tamborelle
