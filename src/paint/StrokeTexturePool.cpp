/*
 * Lends textures by moving them out of the kept list to the caller and leaving only a weak entry
 * behind, and takes them back through Give, so the kept list holds at most one per hub and role.
 * One mutex covers the four lists, while making textures, building shaders and registering
 * listeners happen outside it. Kept entries that leave the pool are moved into a Dropped, so that
 * their destructors run after the unlock. Hubs are matched by raw address, with a weak pointer
 * beside it to tell a dead hub from a new one at the same address.
 */
#include "paint/StrokeTexturePool.h"

#include <algorithm>
#include <mutex>

#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"

namespace tamborelle {

namespace {

// A difference in one field is enough for Take to replace an idle kept texture, even when size and
// format match.
bool SameColorSpace(const RGBColorSpace& a, const RGBColorSpace& b) {
    return a.kind == b.kind && a.gamma == b.gamma && a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d &&
           a.redTable == b.redTable && a.greenTable == b.greenTable && a.blueTable == b.blueTable;
}

}  // namespace

StrokeTexturePool& StrokeTexturePool::Shared() {
    // The static is a bare pointer, so no destructor runs at exit. The language guarantees that
    // two threads arriving first still build a single pool.
    static StrokeTexturePool* pool = new StrokeTexturePool();  // outlives every hub's last stroke
    return *pool;
}

// Unlike std::remove_if, this hands over the dropped entries intact and keeps the order of both
// lists. After an erase the iterator already stands on the next entry, so only the other branch
// steps: with A, B, C and B dropped, it lands on C.
template <typename Entry, typename Drop>
void MoveOut(std::vector<Entry>& from, std::vector<Entry>& to, Drop drop) {
    for (auto it = from.begin(); it != from.end();) {
        if (drop(*it)) {
            to.push_back(std::move(*it));
            it = from.erase(it);
        } else {
            ++it;
        }
    }
}

// Take and Give run this before they search by address, since a new hub may be allocated where a
// dead one was and would otherwise match its entries. Lent entries hold weak pointers, so erasing
// them here destroys no texture.
void StrokeTexturePool::PruneLocked(Dropped& dropped) {
    MoveOut(kept_, dropped.textures, [](const Kept& k) { return k.hubAlive.expired(); });
    MoveOut(shaders_, dropped.shaders, [](const Shader& k) { return k.hubAlive.expired(); });
    std::erase_if(watched_, [](const Watched& w) { return w.hub.expired(); });
    std::erase_if(lent_, [](const Lent& l) { return l.texture.expired(); });
}

// Dereferences the texture unchecked, which holds because Give refuses null. Holds passes no
// colour space, so it can answer true for a texture that Take would still replace.
bool StrokeTexturePool::Fits(const Kept& kept, std::uint32_t width, std::uint32_t height,
                             GPUPixelFormat format, const RGBColorSpace* colorSpace) {
    const GPUTexture2D& t = *kept.texture;
    return t.Width() == width && t.Height() == height && t.Format() == format &&
           (!colorSpace || SameColorSpace(t.ColorSpace(), *colorSpace));
}

void StrokeTexturePool::Watch(const std::shared_ptr<GPUResources>& hub) {
    {
        std::lock_guard lock(mutex_);
        // A dead hub locks to null and hub is not null here, so a stale entry at the same address
        // does not count as watched.
        if (std::any_of(watched_.begin(), watched_.end(),
                        [&hub](const Watched& w) { return w.hub.lock() == hub; })) {
            return;
        }
    }
    // Registered outside the lock: the listener list has a lock of its own.
    auto watch = std::make_unique<DeviceWatch>(*this, *hub);
    // The listener list is handed the watch itself, so it lives on the heap: its address stays put
    // when watched_ grows and moves its entries.
    watch->registration = hub->DeviceListeners().Register(*watch);
    std::lock_guard lock(mutex_);
    watched_.push_back({hub, std::move(watch)});
}

std::shared_ptr<GPUTexture2D> StrokeTexturePool::Take(int role, std::uint32_t width, std::uint32_t height,
                                                      GPUPixelFormat format, const RGBColorSpace& colorSpace,
                                                      const std::shared_ptr<GPUResources>& hub) {
    if (!hub) {
        return nullptr;
    }
    // Has to come before the lock below, because Watch takes mutex_ itself.
    Watch(hub);
    Dropped dropped;  // destroyed after the mutex is let go
    std::shared_ptr<GPUTexture2D> taken;
    {
        std::lock_guard lock(mutex_);
        PruneLocked(dropped);
        auto it = std::find_if(kept_.begin(), kept_.end(),
                               [&](const Kept& k) { return k.hub == hub.get() && k.role == role; });
        if (it != kept_.end()) {
            // No counter means no queued work. With a count of 2 the kept texture stays where it
            // is and the caller gets a new one, which takes its place when it is given back.
            const bool idle = !it->pending || it->pending->load() <= 0;
            if (idle && Fits(*it, width, height, format, &colorSpace)) {
                taken = std::move(it->texture);
                kept_.erase(it);
            } else if (idle) {
                // Another size or format: the page changed, this one is not wanted again.
                dropped.textures.push_back(std::move(*it));
                kept_.erase(it);
            }
        }
    }
    // The kept entry, if it was taken, left the list under the lock, so a second caller for the
    // same role cannot get it too and ends up here.
    if (!taken) {
        taken = GPUTexture2D::MakeRenderable(width, height, format, 1, colorSpace, hub);
    }
    // A failed creation leaves no lent entry, so it does not hold back a later Prepare.
    if (taken) {
        std::lock_guard lock(mutex_);
        lent_.push_back({hub.get(), role, taken});
    }
    return taken;
}

bool StrokeTexturePool::Prepare(int role, std::uint32_t width, std::uint32_t height, GPUPixelFormat format,
                                const RGBColorSpace& colorSpace, const std::shared_ptr<GPUResources>& hub) {
    if (!hub) {
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        // An expired entry does not count: that texture was destroyed without Give and will not
        // come back.
        if (std::any_of(lent_.begin(), lent_.end(), [&](const Lent& l) {
                return l.hub == hub.get() && l.role == role && !l.texture.expired();
            })) {
            return false;
        }
        // A fitting texture counts even while its queued work is still running.
        if (std::any_of(kept_.begin(), kept_.end(), [&](const Kept& k) {
                return k.hub == hub.get() && k.role == role && Fits(k, width, height, format, &colorSpace);
            })) {
            return false;
        }
    }
    // Made (and an old one of another size dropped) outside the lock.
    std::shared_ptr<GPUTexture2D> made = Take(role, width, height, format, colorSpace, hub);
    if (!made) {
        return false;
    }
    // Give also removes the lent entry that Take just added. Without a counter the texture is idle
    // at once, ready for the next Take.
    Give(role, std::move(made), nullptr, hub);
    return true;
}

bool StrokeTexturePool::Holds(int role, std::uint32_t width, std::uint32_t height, GPUPixelFormat format,
                              const GPUResources& hub) const {
    std::lock_guard lock(mutex_);
    return std::any_of(kept_.begin(), kept_.end(), [&](const Kept& k) {
        return k.hub == &hub && k.role == role && Fits(k, width, height, format, nullptr);
    });
}

void StrokeTexturePool::Give(int role, std::shared_ptr<GPUTexture2D> texture,
                             std::shared_ptr<std::atomic<std::int32_t>> pending,
                             const std::shared_ptr<GPUResources>& hub) {
    if (!texture || !hub) {
        return;
    }
    Dropped dropped;
    std::lock_guard lock(mutex_);
    // Done before the texture is moved into kept_ below, which would leave nothing to compare
    // with.
    std::erase_if(lent_, [&texture](const Lent& l) { return l.texture.lock() == texture; });
    PruneLocked(dropped);
    auto it = std::find_if(kept_.begin(), kept_.end(),
                           [&](const Kept& k) { return k.hub == hub.get() && k.role == role; });
    // The texture given last wins, even over one of the same size or one whose work is still
    // queued. This keeps one entry per hub and role.
    if (it != kept_.end()) {
        dropped.textures.push_back(std::move(*it));
        kept_.erase(it);
    }
    kept_.push_back({hub.get(), hub, role, std::move(texture), std::move(pending)});
    // `dropped` goes after the lock: declared before it, destroyed after it.
}

std::shared_ptr<GPUPixelShader> StrokeTexturePool::KeptShader(
    const std::string& key, const std::shared_ptr<GPUResources>& hub,
    const std::function<std::shared_ptr<GPUPixelShader>()>& build) {
    if (!hub) {
        return nullptr;
    }
    Watch(hub);
    {
        std::lock_guard lock(mutex_);
        for (const Shader& kept : shaders_) {
            // Nothing is pruned on this path, so the entry's own hub must be checked as alive
            // besides the address. The shader returned may be null: a failed build is remembered
            // and not tried again.
            if (kept.hub == hub.get() && kept.key == key && !kept.hubAlive.expired()) {
                return kept.shader;
            }
        }
    }
    // With the lock released, build may take its time or call the pool itself.
    std::shared_ptr<GPUPixelShader> built = build();
    std::lock_guard lock(mutex_);
    shaders_.push_back({hub.get(), hub, key, built});
    return built;
}

// Leaves watched_ alone: this can run from inside a watch's OnDeviceLost, and erasing the entry
// would destroy the listener during its own call. Textures out with a stroke are not touched
// either.
void StrokeTexturePool::Release(const GPUResources& hub) {
    Dropped dropped;
    std::lock_guard lock(mutex_);
    MoveOut(kept_, dropped.textures, [&hub](const Kept& k) { return k.hub == &hub || k.hubAlive.expired(); });
    MoveOut(shaders_, dropped.shaders,
            [&hub](const Shader& k) { return k.hub == &hub || k.hubAlive.expired(); });
}

// Textures lent out are not counted.
std::size_t StrokeTexturePool::KeptCount(const GPUResources& hub) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(kept_.begin(), kept_.end(), [&hub](const Kept& k) { return k.hub == &hub; }));
}

}  // namespace tamborelle
