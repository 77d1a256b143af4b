/*
 * Hands out renderable textures and keeps the GL textures of a few of them for reuse. Acquire
 * looks for a free one that matches the request and wraps it anew, or else makes a texture and
 * records it. AcquireCopy builds on Acquire and fills the result from a source. Nothing is handed
 * back explicitly: the reference count alone shows when a texture is free.
 */
#include "gpu/GPUTransientTextures.h"

#include "gpu/GPUTexture2D.h"
#include "platform/gl/GLTexture.h"

namespace tamborelle {

std::shared_ptr<GPUTexture2D> GPUTransientTextures::Acquire(std::uint32_t width, std::uint32_t height,
                                                            GPUPixelFormat format, int bindOption,
                                                            const RGBColorSpace& colorSpace,
                                                            const std::shared_ptr<GPUResources>& hub) {
    std::lock_guard lock(mutex_);
    // A free texture is held by this cache alone, and only under this mutex can
    // another holder appear, so the count read here cannot change behind it.
    Kept* spare = nullptr;
    for (Kept& kept : kept_) {
        if (kept.texture.use_count() != 1) {
            continue;
        }
        if (kept.width == width && kept.height == height && kept.format == format &&
            kept.bindOption == bindOption) {
            // The colour space is not part of the match, because it belongs to the new wrapper and
            // not to the kept GL texture.
            return GPUTexture2D::Wrap(kept.texture, width, height, format, kept.renderView, colorSpace, hub);
        }
        spare = &kept;
    }
    std::shared_ptr<GPUTexture2D> made =
        GPUTexture2D::MakeRenderable(width, height, format, bindOption, colorSpace, hub);
    // The record shares the GL texture with the returned wrapper, so it counts as in use until the
    // caller lets go.
    Kept record{made->GetTexture(), width, height, format, bindOption, made->HasRenderTargetView()};
    // With two textures kept and both in use, spare is null: the new texture is returned but not
    // remembered.
    if (kept_.size() < kMaxKept) {
        kept_.push_back(std::move(record));
    } else if (spare != nullptr) {
        // A free texture of another size or kind gives way to the newest request.
        *spare = std::move(record);
    }
    return made;
}

std::shared_ptr<GPUTexture2D> GPUTransientTextures::AcquireCopy(const std::shared_ptr<GPUTexture2D>& source,
                                                                GPUContext& context, int bindOption) {
    std::shared_ptr<GPUTexture2D> copy = Acquire(source->Width(), source->Height(), source->Format(),
                                                 bindOption, source->ColorSpace(), source->Hub());
    copy->CopyRegionFrom(
        source, {0, 0},
        {0, 0, static_cast<std::int32_t>(source->Width()), static_cast<std::int32_t>(source->Height())},
        context);
    // The copy's wrapper does not come from the source, so the alpha state has to be carried over
    // separately from the pixels.
    copy->SetPixelsPremultiplied(source->PixelsPremultiplied());
    return copy;
}

void GPUTransientTextures::Clear() {
    std::lock_guard lock(mutex_);
    kept_.clear();
}

std::size_t GPUTransientTextures::KeptCount() const {
    std::lock_guard lock(mutex_);
    return kept_.size();
}

}  // namespace tamborelle
