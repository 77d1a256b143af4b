// The lock hierarchy: every engine mutex carries one of these levels, and a thread
// takes locks only in increasing level (lock-checked builds abort otherwise; see
// LeveledMutex.h). Gaps between values leave room for locks of later subsystems.
#pragma once

#include <cstdint>
#include <string_view>

namespace tamborelle::platform {

enum class LockLevel : std::uint16_t {
    JournalsReadiness = 50,  // the viewer's journal readiness pass (interface thread, before everything)
    PointerDevices = 55,     // the pointer device manager (cancels a replaced pen's stroke inside)
    EraserInput = 60,        // the eraser-end consumer (hands a quick stroke to the smoothing one inside)
    SmoothingInput = 62,     // the smoothing consumer: held while the stroke goes down its chain
    SnappingInput = 64,      // the snapping consumer, after the smoothing one
    RenderLoop = 100,        // the render loop's own lock
    Frame = 200,             // one drawn frame
    Renderer = 300,          // the renderer's mutex; taken together with the GPU mutex
    GPUDevice = 400,         // GPUResources::GPUMutex (the immediate context and shared GPU objects)
    GLContext = 410,         // the GL context the GPU mutex carries; taken inside it
    DeviceListeners = 415,   // the GPU device listener list (told under the GPU mutex; listeners run inside)
    TextureCache = 420,      // the hub's file texture cache; taken together with the GPU mutex
    View = 450,              // a canvas view's or the navigator's mutex (render thread: before the journal)
    ViewTitles = 460,        // the navigator's title surfaces (after its view mutex, before the journal)
    JournalList = 480,       // the journal list (held over a journal's lock while one is removed)
    Journal = 500,           // a journal; taken together with the GPU mutex
    JournalSave = 550,       // a journal's save mutex (saved flag and change counter)
    Page = 600,              // a page of a journal
    LayerStack = 700,        // LayerStack::mutex
    UndoSupervisor = 720,    // UndoSupervisor::mutex (the records of one page)
    UndoState = 730,         // UndoSupervisor::stateMutex (save state); taken together with the records
    Layer = 800,             // PixelLayer::LayerMutex; two layers may be taken together
    Image = 900,           // VirtualCPUGPUImage::m_mutex of layers and composites; two may be taken together
    SelectionMask = 920,   // SelectionMask::mutex
    MaskImage = 930,       // the m_mutex of a selection mask's image
    ImageCounter = 940,    // VirtualCPUGPUImage::m_counterMutex; taken together with its image
    OverlayState = 942,    // a canvas overlay's published state (drawn under it: CPU textures inside)
    Covers = 945,          // the viewer's journal cover images (only their CPU textures inside)
    CPUTexture = 950,      // GPUCPUTexture1D/2D CPU copies
    QuadVertexRing = 960,  // the hub's ring of quad vertex buffers
    Leaf = 1000,           // a mutex that holds no other lock (any lock taken under it aborts)
};

// "GPU mutex" style name of a level, for the checker's messages and the docs.
std::string_view LockLevelName(LockLevel level) noexcept;

// Whether locks of the two levels (in either order, or two locks of one level) are
// declared as taken together in one step, through TwoLock or std::lock.
bool TakenTogether(LockLevel a, LockLevel b) noexcept;

}  // namespace tamborelle::platform
