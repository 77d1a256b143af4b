/*
 * Keeps shared textures in a map by file name, where lookups and walks rely on the caller's lock,
 * while adding takes the recursive mutex itself and so also works under a lock the same thread
 * already holds.
 */
#include "gpu/GPUTextureCache.h"

#include <mutex>

#include "gpu/GPUCPUTexture2D.h"

namespace tamborelle {

std::shared_ptr<GPUCPUTexture2D> GPUTextureCache::Find(const std::string& fileName) const {
    const auto found = textures_.find(fileName);
    return found != textures_.end() ? found->second : nullptr;
}

void GPUTextureCache::Put(const std::string& fileName, std::shared_ptr<GPUCPUTexture2D> texture) {
    std::lock_guard lock(mutex_);
    // Replacing an entry drops only the cache's own reference; others holding the old texture keep
    // it alive.
    textures_[fileName] = std::move(texture);
}

void GPUTextureCache::ForEach(const std::function<void(GPUCPUTexture2D&)>& visit) const {
    for (const auto& [name, texture] : textures_) {
        visit(*texture);
    }
}

}  // namespace tamborelle
