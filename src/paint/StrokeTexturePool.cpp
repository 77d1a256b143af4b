#include "paint/StrokeTexturePool.h"

#include <algorithm>
#include <mutex>

#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"

namespace tamborelle {

namespace {

bool SameColorSpace(const RGBColorSpace& a, const RGBColorSpace& b) {
    return a.kind == b.kind && a.gamma == b.gamma && a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d &&
           a.redTable == b.redTable && a.greenTable == b.greenTable && a.blueTable == b.blueTable;
}

}  // namespace

StrokeTexturePool& StrokeTexturePool::Shared() {
    static StrokeTexturePool* pool = new StrokeTexturePool();  // outlives every hub's last stroke
    return *pool;
}

void StrokeTexturePool::PruneLocked(std::vector<Kept>& dropped) {
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (it->hubAlive.expired()) {
            dropped.push_back(std::move(*it));
            it = kept_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(watched_, [](const Watched& w) { return w.hub.expired(); });
}

std::shared_ptr<GPUTexture2D> StrokeTexturePool::Take(int role, std::uint32_t width, std::uint32_t height,
                                                      GPUPixelFormat format, const RGBColorSpace& colorSpace,
                                                      const std::shared_ptr<GPUResources>& hub) {
    if (!hub) {
        return nullptr;
    }
    std::vector<Kept> dropped;  // destroyed after the mutex is let go
    std::shared_ptr<GPUTexture2D> taken;
    bool watching = false;
    {
        std::lock_guard lock(mutex_);
        PruneLocked(dropped);
        auto it = std::find_if(kept_.begin(), kept_.end(),
                               [&](const Kept& k) { return k.hub == hub.get() && k.role == role; });
        if (it != kept_.end()) {
            const GPUTexture2D& t = *it->texture;
            const bool idle = !it->pending || it->pending->load() <= 0;
            if (idle && t.Width() == width && t.Height() == height && t.Format() == format &&
                SameColorSpace(t.ColorSpace(), colorSpace)) {
                taken = std::move(it->texture);
                kept_.erase(it);
            } else if (idle) {
                // Another size or format: the page changed, this one is not wanted again.
                dropped.push_back(std::move(*it));
                kept_.erase(it);
            }
        }
        watching = std::any_of(watched_.begin(), watched_.end(),
                               [&hub](const Watched& w) { return w.hub.lock() == hub; });
    }
    dropped.clear();
    if (!watching) {
        auto watch = std::make_unique<DeviceWatch>(*this, *hub);
        watch->registration = hub->DeviceListeners().Register(*watch);
        std::lock_guard lock(mutex_);
        watched_.push_back({hub, std::move(watch)});
    }
    if (!taken) {
        taken = GPUTexture2D::MakeRenderable(width, height, format, 1, colorSpace, hub);
    }
    return taken;
}

void StrokeTexturePool::Give(int role, std::shared_ptr<GPUTexture2D> texture,
                             std::shared_ptr<std::atomic<std::int32_t>> pending,
                             const std::shared_ptr<GPUResources>& hub) {
    if (!texture || !hub) {
        return;
    }
    std::vector<Kept> dropped;
    std::lock_guard lock(mutex_);
    PruneLocked(dropped);
    auto it = std::find_if(kept_.begin(), kept_.end(),
                           [&](const Kept& k) { return k.hub == hub.get() && k.role == role; });
    if (it != kept_.end()) {
        dropped.push_back(std::move(*it));
        kept_.erase(it);
    }
    kept_.push_back({hub.get(), hub, role, std::move(texture), std::move(pending)});
    // `dropped` goes after the lock: declared before it, destroyed after it.
}

void StrokeTexturePool::Release(const GPUResources& hub) {
    std::vector<Kept> dropped;
    {
        std::lock_guard lock(mutex_);
        for (auto it = kept_.begin(); it != kept_.end();) {
            if (it->hub == &hub || it->hubAlive.expired()) {
                dropped.push_back(std::move(*it));
                it = kept_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

std::size_t StrokeTexturePool::KeptCount(const GPUResources& hub) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(kept_.begin(), kept_.end(), [&hub](const Kept& k) { return k.hub == &hub; }));
}

}  // namespace tamborelle
