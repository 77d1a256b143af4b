// The tip and paper registries.
#include "brushes/TextureRegistry.h"

#include "core/system/AppLaunchState.h"

namespace tamborelle {

// Guards one map of textures and two folder paths with a single mutex, and hands results out by
// value. Because the copies are made while the lock is held, callers can use them afterwards
// without it, and a shared texture stays alive even if its entry is removed meanwhile. No method
// here calls another locking one. The two accessors at the end each create one registry on first
// use.
RegisteredTexture TextureRegistry::Find(const Uuid& id) const {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(id);
    return found == entries_.end() ? RegisteredTexture{} : found->second;
}

std::shared_ptr<GPUCPUTexture2D> TextureRegistry::FindTexture(const Uuid& id) const {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(id);
    return found == entries_.end() ? nullptr : found->second.Texture;
}

bool TextureRegistry::Contains(const Uuid& id) const {
    std::lock_guard lock(mutex_);
    return entries_.contains(id);
}

// Test and insertion happen under one lock, so of two threads adding the same identifier exactly
// one gets true. Calling Contains first cannot replace this result.
bool TextureRegistry::Insert(const Uuid& id, RegisteredTexture entry) {
    std::lock_guard lock(mutex_);
    return entries_.try_emplace(id, std::move(entry)).second;
}

RegisteredTexture TextureRegistry::Remove(const Uuid& id) {
    std::lock_guard lock(mutex_);
    RegisteredTexture removed;
    if (auto found = entries_.find(id); found != entries_.end()) {
        // Moved out before the erase, so the texture is handed to the caller rather than released
        // under the lock.
        removed = std::move(found->second);
        entries_.erase(found);
    }
    return removed;
}

std::vector<Uuid> TextureRegistry::Identifiers() const {
    std::lock_guard lock(mutex_);
    std::vector<Uuid> ids;
    ids.reserve(entries_.size());
    for (const auto& [id, entry] : entries_) {
        ids.push_back(id);
    }
    return ids;
}

std::vector<std::shared_ptr<GPUCPUTexture2D>> TextureRegistry::Textures() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<GPUCPUTexture2D>> textures;
    textures.reserve(entries_.size());
    for (const auto& [id, entry] : entries_) {
        textures.push_back(entry.Texture);
    }
    return textures;
}

// Use this when identifiers and textures must match; separate calls to Identifiers and Textures
// may see different contents.
std::vector<std::pair<Uuid, RegisteredTexture>> TextureRegistry::Entries() const {
    std::lock_guard lock(mutex_);
    return {entries_.begin(), entries_.end()};
}

std::size_t TextureRegistry::Size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

std::filesystem::path TextureRegistry::BuiltInFolder() const {
    std::lock_guard lock(mutex_);
    return builtInFolder_;
}

std::filesystem::path TextureRegistry::UserFolder() const {
    std::lock_guard lock(mutex_);
    return userFolder_;
}

void TextureRegistry::SetBuiltInFolder(std::filesystem::path folder) {
    std::lock_guard lock(mutex_);
    builtInFolder_ = std::move(folder);
}

void TextureRegistry::SetUserFolder(std::filesystem::path folder) {
    std::lock_guard lock(mutex_);
    userFolder_ = std::move(folder);
}

void TextureRegistry::ResetForTests() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    builtInFolder_.clear();
    userFolder_.clear();
    // The flag is a reference to one in AppLaunchState, so the reset shows there too.
    loaded_.exchange(0);
}

// The static is built on the first call, thread-safely, and stays bound to its own launch flag.
TextureRegistry& TipRegistry() {
    static TextureRegistry registry(AppLaunchState::Instance().TipsLoaded);
    return registry;
}

TextureRegistry& PaperRegistry() {
    static TextureRegistry registry(AppLaunchState::Instance().PapersLoaded);
    return registry;
}

}  // namespace tamborelle
