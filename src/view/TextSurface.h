// TextSurface: draws a set of text elements together, with one transform, into
// the render target bound on the hub's immediate context. It refers to the
// elements (ordered by address, each at most once) and never owns them.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <set>

namespace tamborelle {

class GPUResources;
class TextElement;

class TextSurface {
  public:
    void SetHub(std::shared_ptr<GPUResources> hub) { hub_ = std::move(hub); }
    void SetGPUResources(const std::shared_ptr<GPUResources>& hub) { hub_ = hub; }
    void Add(TextElement* element);
    void Remove(TextElement* element);
    bool Contains(const TextElement* element) const;

    // Draws every visible element, the transform (3x2, row vectors) mapping DIPs to
    // target pixels. Call on the render thread with the GPU mutex held; without a
    // hub nothing is drawn.
    void Draw(const std::array<float, 6>& transform);

  private:
    std::shared_ptr<GPUResources> hub_;
    std::set<TextElement*, std::less<>> elements_;
};

}  // namespace tamborelle
