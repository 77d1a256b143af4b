// What the journal viewer keeps on the GPU device itself: its two constant
// buffers and their markers, the hub's cursor and loading pictures, and the
// palettes' device objects; the read-back of every loaded page's images before
// the device goes, with the count of those that could not be kept; the hand
// preference the palettes follow; and the registration that hears of the
// hub's device loss and re-creation. The viewer owns it and sequences it with
// its tools, views and navigator (JournalViewerDevice.cpp). Interface thread,
// except the device listener's calls (whichever thread the hub reports on)
// and the view-resources flag (any thread).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace tamborelle {

class GPUResources;
class GPUShaderConstantBuffer;
class JournalList;
class ViewOverlay;

class ViewerDeviceResources {
  public:
    explicit ViewerDeviceResources(std::shared_ptr<GPUResources> hub);
    ~ViewerDeviceResources();
    ViewerDeviceResources(const ViewerDeviceResources&) = delete;
    ViewerDeviceResources& operator=(const ViewerDeviceResources&) = delete;

    // Registers with the hub's device listeners for this object's life: lost
    // runs before the device goes, restored after each re-creation.
    void Listen(std::function<void()> lost, std::function<void()> restored);

    // The overlays that stand for the palettes (icon palettes, the materials palette).
    void SetPalettes(std::vector<std::shared_ptr<ViewOverlay>> palettes) { palettes_ = std::move(palettes); }
    const std::vector<std::shared_ptr<ViewOverlay>>& Palettes() const { return palettes_; }
    void LoadPaletteImages();
    void CreatePaletteDeviceResources();
    void ReleasePaletteDeviceResources();
    // Each palette takes the new scale under the GPU mutex.
    void PalettesDpiChanged(float dpiScale);
    void PalettesInterfaceReady();

    // The constant buffers and the hub's pictures (the polygon eraser's for the
    // hand in use); the GPU mutex is held by the caller.
    void CreateViewerObjects();
    void ReleaseViewerObjects();

    // Brings every loaded page's layer and mask images to the CPU and drops
    // their GPU copies; the composites are made again from the layers. Returns
    // (and keeps) the count of images whose only current copy was lost.
    std::size_t ReadBackPageImages(const JournalList& journals);
    std::size_t LostPageImages() const { return lostPageImages_; }

    const std::shared_ptr<GPUShaderConstantBuffer>& ConstantBuffer(std::size_t index) const {
        return constantBuffers_.at(index);
    }
    float ConstantMarker(std::size_t index) const { return constantMarkers_.at(index); }

    bool LeftHanded() const { return leftHanded_; }
    void SetLeftHanded(bool left) { leftHanded_ = left; }
    // The hand changed: the palettes are told. False when it was already so.
    bool ChangeHandedness(bool left);

    // The canvas views make their objects only once the basic shaders are
    // loaded; after a device re-creation that is on a later frame.
    void SetViewResourcesDue(bool due) { viewResourcesDue_.store(due); }
    bool ViewResourcesDue() const { return viewResourcesDue_.load(); }

  private:
    class Listener;

    std::shared_ptr<GPUResources> hub_;
    std::array<std::shared_ptr<GPUShaderConstantBuffer>, 2> constantBuffers_{};
    std::array<float, 2> constantMarkers_;
    std::vector<std::shared_ptr<ViewOverlay>> palettes_;
    std::size_t lostPageImages_ = 0;
    bool leftHanded_ = false;
    std::atomic<bool> viewResourcesDue_{false};
    std::unique_ptr<Listener> listener_;
};

}  // namespace tamborelle
