// The process-wide tip and paper registries: ordered maps from 16-byte
// identifier (bytes compared as unsigned values, byte 0 first) to the
// registered texture, with the file that holds it in the user's folder and,
// for papers, the histogram-equalized copy and its lookup row. Each registry
// has one mutex, held only around a look-up or an insertion, and a loaded
// flag that the start-up load sets once. Entries are added, never replaced.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/system/Uuid.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

class GPUCPUTexture1D;
class GPUCPUTexture2D;

struct RegisteredTexture {
    std::shared_ptr<GPUCPUTexture2D> Texture;
    std::shared_ptr<GPUCPUTexture2D> Equalized;  // papers only
    std::shared_ptr<GPUCPUTexture1D> Lookup;     // papers only
    std::filesystem::path Path;                  // empty for package files

    static RegisteredTexture Of(std::shared_ptr<GPUCPUTexture2D> texture) {
        RegisteredTexture entry;
        entry.Texture = std::move(texture);
        return entry;
    }
};

class TextureRegistry {
  public:
    explicit TextureRegistry(std::atomic<std::uint8_t>& loadedFlag) : loaded_(loadedFlag) {}
    TextureRegistry(const TextureRegistry&) = delete;
    TextureRegistry& operator=(const TextureRegistry&) = delete;

    // Empty entry when the identifier is not registered.
    RegisteredTexture Find(const Uuid& id) const;
    std::shared_ptr<GPUCPUTexture2D> FindTexture(const Uuid& id) const;
    bool Contains(const Uuid& id) const;
    // Registers the entry unless the identifier already is; true when it was added.
    bool Insert(const Uuid& id, RegisteredTexture entry);
    // Removes the identifier and hands back what it held.
    RegisteredTexture Remove(const Uuid& id);
    // Identifiers in map order.
    std::vector<Uuid> Identifiers() const;
    std::vector<std::shared_ptr<GPUCPUTexture2D>> Textures() const;
    // Identifier and entry pairs in map order, taken under one lock.
    std::vector<std::pair<Uuid, RegisteredTexture>> Entries() const;
    std::size_t Size() const;

    bool Loaded() const { return loaded_.load() != 0; }
    void SetLoaded() { loaded_.exchange(1); }

    // The package folder read at start-up and the user's folder new files go
    // to; empty until the start-up load has set them.
    std::filesystem::path BuiltInFolder() const;
    std::filesystem::path UserFolder() const;
    void SetBuiltInFolder(std::filesystem::path folder);
    void SetUserFolder(std::filesystem::path folder);

    // Back to the state of a fresh process: empty, not loaded, no folders.
    // For tests, which each start from a fresh registry.
    void ResetForTests();

  private:
    mutable platform::LeafMutex mutex_;
    std::map<Uuid, RegisteredTexture> entries_;
    std::filesystem::path builtInFolder_;
    std::filesystem::path userFolder_;
    std::atomic<std::uint8_t>& loaded_;
};

// The tip or paper list of the brush pages: 128 x 128 BGRA previews, names
// and identifiers in parallel, and the position of the selected entry (-1 when
// none is).
struct TextureChoiceList {
    static constexpr int kSide = 128;
    std::vector<std::vector<std::uint8_t>> Bitmaps;
    std::vector<std::u16string> Names;
    std::vector<Uuid> Ids;
    std::int32_t SelectedIndex = -1;
};

TextureRegistry& TipRegistry();
TextureRegistry& PaperRegistry();

}  // namespace tamborelle
