// StrokeTexturePool: the page-sized textures a colour brush stroke works in
// (the layer snapshot, the stroke buffer, the scratch or layer copy under a
// pass, the wet pickups), kept between strokes so a stroke's set-up makes
// none once the page's size has been painted at. A stroke takes a texture of
// a role and gives it back when it is done; the texture is handed out again
// only once the GPU work queued with it has run, and never to two strokes at
// once (a second stroke meanwhile gets a texture of its own). One texture is
// kept per role and hub: a texture of another size or format replaces it.
// The textures go when the device is lost, when the hub goes, or on Release;
// so do the shaders the strokes derive (KeptShader).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/color/RGBColorSpace.h"
#include "core/image/GPUPixelFormat.h"
#include "gpu/GPUDeviceListeners.h"
#include "platform/threading/LeveledMutex.h"

namespace tamborelle {

class GPUPixelShader;
class GPUResources;
class GPUTexture2D;

enum class StrokeTextureRole : std::uint8_t {
    Snapshot,
    StrokeBuffer,
    Scratch,
    LayerCopy,
    ClearTile,
    WetOutput,
    Pickup,  // Pickup + 2 c and + 2 c + 1: copy c's pair
};

class StrokeTexturePool {
  public:
    // The process's pool (its textures belong to the hubs that made them).
    static StrokeTexturePool& Shared();

    // A renderable texture of that role, size and format on hub's device: the
    // one kept when it fits and its work has run, else a new one. Its pixels
    // are whatever the last stroke left.
    std::shared_ptr<GPUTexture2D> Take(int role, std::uint32_t width, std::uint32_t height,
                                       GPUPixelFormat format, const RGBColorSpace& colorSpace,
                                       const std::shared_ptr<GPUResources>& hub);
    // Keeps texture for the role's next stroke, once the count `pending`
    // (the queued GPU work that may still use it; null for none) is 0.
    void Give(int role, std::shared_ptr<GPUTexture2D> texture,
              std::shared_ptr<std::atomic<std::int32_t>> pending, const std::shared_ptr<GPUResources>& hub);
    // A shader the strokes derive from a catalogue shader, kept per hub under
    // key: built by build at first use (outside the pool's lock), and null
    // after when it did not build. Dropped with the hub's textures.
    std::shared_ptr<GPUPixelShader> KeptShader(const std::string& key,
                                               const std::shared_ptr<GPUResources>& hub,
                                               const std::function<std::shared_ptr<GPUPixelShader>()>& build);
    // Makes the role's texture of that size and format and keeps it for the
    // next stroke, unless the pool holds one already or a stroke has the
    // role's texture out (it comes back at the stroke's end). A kept texture
    // of another size or format is replaced. True when one was made.
    bool Prepare(int role, std::uint32_t width, std::uint32_t height, GPUPixelFormat format,
                 const RGBColorSpace& colorSpace, const std::shared_ptr<GPUResources>& hub);
    // Whether a texture of the role, size and format is kept for hub.
    bool Holds(int role, std::uint32_t width, std::uint32_t height, GPUPixelFormat format,
               const GPUResources& hub) const;
    // Drops every texture and shader kept for hub (its page closed, its device went).
    void Release(const GPUResources& hub);
    // How many textures are kept for hub.
    std::size_t KeptCount(const GPUResources& hub) const;

  private:
    struct Kept {
        const GPUResources* hub = nullptr;
        std::weak_ptr<GPUResources> hubAlive;
        int role = 0;
        std::shared_ptr<GPUTexture2D> texture;
        std::shared_ptr<std::atomic<std::int32_t>> pending;
    };
    // Hears of one hub's device loss.
    class DeviceWatch final : public GPUDeviceListener {
      public:
        DeviceWatch(StrokeTexturePool& pool, const GPUResources& hub) : pool_(pool), hub_(hub) {}
        void OnDeviceLost() override { pool_.Release(hub_); }
        GPUDeviceListenerRegistration registration;

      private:
        StrokeTexturePool& pool_;
        const GPUResources& hub_;
    };
    struct Shader {
        const GPUResources* hub = nullptr;
        std::weak_ptr<GPUResources> hubAlive;
        std::string key;
        std::shared_ptr<GPUPixelShader> shader;  // null: it did not build
    };
    // A texture a stroke has out (until it is given back or dropped).
    struct Lent {
        const GPUResources* hub = nullptr;
        int role = 0;
        std::weak_ptr<GPUTexture2D> texture;
    };
    struct Watched {
        std::weak_ptr<GPUResources> hub;
        std::unique_ptr<DeviceWatch> watch;
    };

    // What leaves the pool, destroyed once the mutex is let go (declared
    // before the lock, it outlives it).
    struct Dropped {
        std::vector<Kept> textures;
        std::vector<Shader> shaders;
    };
    // Whether kept's texture has that size and format (and colour space, if given).
    static bool Fits(const Kept& kept, std::uint32_t width, std::uint32_t height, GPUPixelFormat format,
                     const RGBColorSpace* colorSpace);
    // Entries of hubs that are gone, out of the pool (under the mutex) into dropped.
    void PruneLocked(Dropped& dropped);
    // Listens to hub's device from its first use on.
    void Watch(const std::shared_ptr<GPUResources>& hub);

    // Holds no other lock: textures are made and destroyed outside it.
    mutable platform::LeveledMutex<platform::LockLevel::Leaf> mutex_;
    std::vector<Kept> kept_;
    std::vector<Shader> shaders_;
    std::vector<Lent> lent_;
    std::vector<Watched> watched_;
};

}  // namespace tamborelle
