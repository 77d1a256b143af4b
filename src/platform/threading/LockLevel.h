// The lock hierarchy: every engine mutex carries one of these levels, and a thread
// takes locks only in increasing level (lock-checked builds abort otherwise; see
// LeveledMutex.h). Gaps between values leave room for locks of later subsystems.
#pragma once

#include <cstdint>
#include <string_view>

namespace tamborelle::platform {

enum class LockLevel : std::uint16_t {
    RenderLoop = 100,      // the render loop's own lock
    Frame = 200,           // one drawn frame
    Renderer = 300,        // the renderer's mutex; taken together with the GPU mutex
    GPUDevice = 400,       // GPUResources::GPUMutex (the immediate context and shared GPU objects)
    GLContext = 410,       // the GL context the GPU mutex carries; taken inside it
    TextureCache = 420,    // the hub's file texture cache; taken together with the GPU mutex
    View = 450,            // a canvas view's or the navigator's mutex (render thread: before the journal)
    Journal = 500,         // a journal; taken together with the GPU mutex
    JournalSave = 550,     // a journal's save mutex (saved flag and change counter)
    Page = 600,            // a page of a journal
    LayerStack = 700,      // LayerStack::mutex
    UndoSupervisor = 720,  // UndoSupervisor::mutex (the records of one page)
    UndoState = 730,       // UndoSupervisor::stateMutex (save state); taken together with the records
    Layer = 800,           // PixelLayer::LayerMutex; two layers may be taken together
    Image = 900,           // VirtualCPUGPUImage::m_mutex of layers and composites; two may be taken together
    SelectionMask = 920,   // SelectionMask::mutex
    MaskImage = 930,       // the m_mutex of a selection mask's image
    ImageCounter = 940,    // VirtualCPUGPUImage::m_counterMutex; taken together with its image
    CPUTexture = 950,      // GPUCPUTexture1D/2D CPU copies
    QuadVertexRing = 960,  // the hub's ring of quad vertex buffers
};

// "GPU mutex" style name of a level, for the checker's messages and the docs.
std::string_view LockLevelName(LockLevel level) noexcept;

// Whether locks of the two levels (in either order, or two locks of one level) are
// declared as taken together in one step, through TwoLock or std::lock.
bool TakenTogether(LockLevel a, LockLevel b) noexcept;

}  // namespace tamborelle::platform
