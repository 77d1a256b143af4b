// The frame the program draws until the journal viewer exists: a new blank page
// of the engine's own layer stack (one blank layer over its paper colour),
// composited and drawn by the layer stack into the back buffer where the canvas
// view's placement puts it, over the canvas background colour. Before the first
// shader group is loaded the frame is white; until the compositing shaders are
// loaded it is dark red and asks for the next frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/color/TRGBColor.h"
#include "engine/FrameComposer.h"
#include "engine/FrameStart.h"
#include "view/ViewTransform.h"

namespace tamborelle {

class GPUResources;
class LayerStack;

struct BlankPageSettings {
    std::int32_t width = 2048;
    std::int32_t height = 1536;
    // Blank layers on the page.
    std::int32_t layers = 1;
    TRGBColor paper{1.0f, 1.0f, 1.0f};
    // The canvas area around the page ("CanvasBackgroundColor").
    TRGBColor background{0.27f, 0.27f, 0.27f};
};

class BlankPageFrame final : public FrameComposer {
  public:
    // Makes the page on the calling (interface) thread; its backing files go to a
    // private folder under the temporary folder.
    BlankPageFrame(std::shared_ptr<GPUResources> hub, const BlankPageSettings& settings);
    ~BlankPageFrame() override;

    bool Render() override;
    // Nothing on the blank page moves: the loop may sleep between redraws.
    bool Animating() const override { return false; }
    void StepAnimations() override {}
    std::shared_ptr<JournalViewerLink> ViewerLink() const override { return nullptr; }

    // Called on the render thread after the first frame that shows the page.
    void SetFirstFrameCallback(std::function<void()> callback) { firstFrame_ = std::move(callback); }
    bool FirstFrameDrawn() const { return firstFrameDrawn_.load(); }

    // Where a view of the window (DIPs, DPI scale) shows the page: its first
    // placement, fitted and centred, never enlarged.
    static ViewTransform PlacementFor(double windowWidthDips, double windowHeightDips, float dpiScale,
                                      std::int32_t pageWidth, std::int32_t pageHeight);

  private:
    std::shared_ptr<GPUResources> hub_;
    BlankPageSettings settings_;
    std::shared_ptr<LayerStack> page_;
    std::function<void()> firstFrame_;
    std::atomic<bool> firstFrameDrawn_{false};
};

}  // namespace tamborelle
