// Names of the lock levels and the pairs taken together.
#include "platform/threading/LockLevel.h"

#include <array>
#include <utility>

namespace tamborelle::platform {

// Supplies the lock checker with two lookups: the wording for a level in its messages, and whether
// two levels may be taken in one step. Both read constant data, so they can be called from any
// thread without a lock. A new level needs a name here, and a pair entry if it is to be taken
// together with another.
std::string_view LockLevelName(LockLevel level) noexcept {
    switch (level) {
        case LockLevel::JournalsReadiness:
            // Names carry no article because the checker puts "the" in front and the number
            // behind, as in "the frame lock (level 200)".
            return "journals readiness mutex";
        case LockLevel::PointerDevices:
            return "pointer device manager mutex";
        case LockLevel::EraserInput:
            return "eraser consumer mutex";
        case LockLevel::SmoothingInput:
            return "smoothing consumer mutex";
        case LockLevel::SnappingInput:
            return "snapping consumer mutex";
        case LockLevel::RenderLoop:
            return "render-loop lock";
        case LockLevel::Frame:
            return "frame lock";
        case LockLevel::Renderer:
            return "renderer mutex";
        case LockLevel::GPUDevice:
            return "GPU mutex";
        case LockLevel::DeviceListeners:
            return "device listener list mutex";
        case LockLevel::GLContext:
            return "GL context mutex";
        case LockLevel::TextureCache:
            return "texture cache mutex";
        case LockLevel::View:
            return "view mutex";
        case LockLevel::ViewTitles:
            return "navigator titles mutex";
        case LockLevel::JournalList:
            return "journal list mutex";
        case LockLevel::Journal:
            return "journal lock";
        case LockLevel::JournalSave:
            return "journal save mutex";
        case LockLevel::Page:
            return "page lock";
        case LockLevel::LayerStack:
            return "layer-stack lock";
        case LockLevel::UndoSupervisor:
            return "undo records lock";
        case LockLevel::UndoState:
            return "undo save-state lock";
        case LockLevel::Layer:
            return "layer lock";
        case LockLevel::SelectionMask:
            return "selection mask lock";
        case LockLevel::Image:
            return "image lock";
        case LockLevel::MaskImage:
            return "mask image lock";
        case LockLevel::ImageCounter:
            return "image counter lock";
        case LockLevel::OverlayState:
            return "overlay state mutex";
        case LockLevel::Covers:
            return "cover images mutex";
        case LockLevel::CPUTexture:
            return "CPU texture lock";
        case LockLevel::QuadVertexRing:
            return "quad vertex ring lock";
        case LockLevel::Leaf:
            return "leaf mutex";
    }
    // Reached for a value that matches no enumerator, for instance one cast from an integer.
    return "unknown lock";
}

namespace {

// Each pair is listed once, in either order. A level paired with itself, such as Layer, allows two
// locks of that level in one step; Journal has no such entry, so two journals are refused. The
// size must match the list: too many entries fail to compile, but too few leave zero-valued pairs
// at the end. An entry relaxes steps and tries, not a plain blocking lock taken out of order.
constexpr std::array<std::pair<LockLevel, LockLevel>, 12> kTakenTogether{{
    {LockLevel::Renderer, LockLevel::GPUDevice},
    {LockLevel::GPUDevice, LockLevel::TextureCache},
    {LockLevel::GPUDevice, LockLevel::Journal},
    {LockLevel::GPUDevice, LockLevel::Image},
    {LockLevel::GPUDevice, LockLevel::MaskImage},
    {LockLevel::Layer, LockLevel::Layer},
    {LockLevel::UndoSupervisor, LockLevel::UndoState},
    {LockLevel::Image, LockLevel::Image},
    {LockLevel::Image, LockLevel::MaskImage},
    {LockLevel::MaskImage, LockLevel::MaskImage},
    {LockLevel::Image, LockLevel::ImageCounter},
    {LockLevel::MaskImage, LockLevel::ImageCounter},
}};

}  // namespace

// Pairs do not chain: Renderer goes with GPUDevice and GPUDevice with Image, yet Renderer with
// Image gives false.
bool TakenTogether(LockLevel a, LockLevel b) noexcept {
    for (const auto& [first, second] : kTakenTogether) {
        // Comparing both ways round makes the answer independent of argument order, which matters
        // because std::lock may try either mutex first.
        if ((first == a && second == b) || (first == b && second == a)) {
            return true;
        }
    }
    return false;
}

}  // namespace tamborelle::platform
