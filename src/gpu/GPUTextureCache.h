// The image-texture part of the GPU hub: textures loaded from files, by file name,
// under the texture-cache mutex (taken together with the GPU mutex when a texture's
// GPU copy is made). The hub loads into it (GPUResources::GetImageTexture).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

class GPUCPUTexture2D;

class GPUTextureCache {
  public:
    using Mutex = platform::LeveledRecursiveMutex<platform::LockLevel::TextureCache>;

    // The cache's mutex: the callers below that change or walk the cache hold it.
    Mutex& TextureCacheMutex() { return mutex_; }

    // The texture of that name, or null. The caller holds the mutex.
    std::shared_ptr<GPUCPUTexture2D> Find(const std::string& fileName) const;
    bool Contains(const std::string& fileName) const { return textures_.contains(fileName); }
    // Adds the texture or replaces the one of that name. Takes the mutex.
    void Put(const std::string& fileName, std::shared_ptr<GPUCPUTexture2D> texture);
    // Each texture in name order. The caller holds the mutex.
    void ForEach(const std::function<void(GPUCPUTexture2D&)>& visit) const;

    std::size_t Size() const { return textures_.size(); }
    bool Empty() const { return textures_.empty(); }

  private:
    Mutex mutex_;
    std::map<std::string, std::shared_ptr<GPUCPUTexture2D>> textures_;
};

}  // namespace tamborelle
