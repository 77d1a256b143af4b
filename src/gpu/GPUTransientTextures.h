// Page-sized scratch textures kept from one edit to the next. Making a texture
// as large as a page costs the driver a fill of all its memory, which an edit
// that needs a scratch copy of the page (the bucket's colour mask, the copy of
// the layer it draws over) would otherwise pay on every press. A texture is free
// again as soon as only this cache still holds its GL texture; its pixels are
// whatever the last user left, so a caller clears or overwrites it. Only the GL
// textures are kept, never the hub's wrappers, which hold the hub itself.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/color/RGBColorSpace.h"
#include "core/image/GPUPixelFormat.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

namespace platform {
class GLTexture;
}

class GPUContext;
class GPUResources;
class GPUTexture2D;

class GPUTransientTextures {
  public:
    // At most this many textures are kept (two page-sized scratch copies).
    static constexpr std::size_t kMaxKept = 2;

    // A texture as GPUTexture2D::MakeRenderable makes it (bind option 1 adds the
    // render view), taken from the free ones when one matches.
    std::shared_ptr<GPUTexture2D> Acquire(std::uint32_t width, std::uint32_t height, GPUPixelFormat format,
                                          int bindOption, const RGBColorSpace& colorSpace,
                                          const std::shared_ptr<GPUResources>& hub);
    // A copy of the whole source, as GPUTexture2D::MakeRenderableCopy makes it.
    std::shared_ptr<GPUTexture2D> AcquireCopy(const std::shared_ptr<GPUTexture2D>& source,
                                              GPUContext& context, int bindOption);

    // Lets go of every kept texture (those in use live on with their users).
    void Clear();
    std::size_t KeptCount() const;

  private:
    struct Kept {
        std::shared_ptr<platform::GLTexture> texture;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        GPUPixelFormat format = GPUPixelFormat::BGRA8;
        int bindOption = 0;
        bool renderView = false;
    };
    mutable platform::LeafMutex mutex_;
    std::vector<Kept> kept_;
};

}  // namespace tamborelle
