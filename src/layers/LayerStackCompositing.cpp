// The layer stack's compositing: its dirty rectangles, and the page and layers it
// hands to its compositor for the composite and for merges.
#include <algorithm>

#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"

namespace tamborelle {

namespace {

// The stack keeps the rectangles and cache flags others read and reset; the
// compositor works on its own copy for the length of one call.
class CompositorStateSync {
  public:
    explicit CompositorStateSync(LayerStack& stack) : stack_(stack) {
        LayerCompositor& c = stack.Compositor();
        c.SetDirtyRect(stack.DirtyRect());
        c.SetCacheDirtyRect(stack.CacheDirtyRect());
        c.SetBelowCacheValid(stack.BelowCacheValid());
        c.SetAboveCacheValid(stack.AboveCacheValid());
    }
    ~CompositorStateSync() {
        const LayerCompositor& c = stack_.Compositor();
        stack_.SetDirtyRect(c.DirtyRect());
        stack_.SetCacheDirtyRect(c.CacheDirtyRect());
        stack_.SetBelowCacheValid(c.BelowCacheValid());
        stack_.SetAboveCacheValid(c.AboveCacheValid());
    }
    CompositorStateSync(const CompositorStateSync&) = delete;
    CompositorStateSync& operator=(const CompositorStateSync&) = delete;

  private:
    LayerStack& stack_;
};

}  // namespace

void LayerStack::AddDirtyRect(LongRect r) {
    CompositorStateSync sync(*this);
    compositor.AddDirtyRect(r, width, height);
}

CompositePage LayerStack::CompositingPage() const {
    return CompositePage{width, height, pixelFormat, colorSpace, gpuResources};
}

std::vector<CompositeLayerInput> LayerStack::CompositingInputs(
    const std::vector<std::shared_ptr<PixelLayer>>& from) const {
    std::vector<CompositeLayerInput> inputs;
    inputs.reserve(from.size());
    for (const std::shared_ptr<PixelLayer>& layer : from) {
        if (!layer) {
            inputs.push_back(CompositeLayerInput{false, 0.0f, 0, nullptr});
            continue;
        }
        std::lock_guard lock(layer->Mutex());
        inputs.push_back(
            CompositeLayerInput{layer->IsVisible(), layer->Opacity(), layer->BlendMode(), layer->Image()});
    }
    return inputs;
}

void LayerStack::UpdateComposite(bool direct, bool wantThroughCurrent,
                                 const std::shared_ptr<GPUContext>& context) {
    // A pending placement of the live transform is drawn into its layer first.
    transformPreview.Render(gpuResources, context);
    const std::vector<std::shared_ptr<PixelLayer>> list(layers.begin(), layers.end());
    const std::vector<CompositeLayerInput> inputs = CompositingInputs(list);
    CompositorStateSync sync(*this);
    compositor.UpdateComposite(CompositingPage(), inputs, currentLayerIndex, composite, direct,
                               wantThroughCurrent, context);
}

void LayerStack::CompositeLayersInto(const std::vector<std::shared_ptr<PixelLayer>>& from,
                                     const std::shared_ptr<GPUTexture2D>& target,
                                     const std::shared_ptr<GPUContext>& context, LongRect rect) {
    CompositeInputsInto(CompositingInputs(from), target, context, rect);
}

void LayerStack::CompositeInputsInto(const std::vector<CompositeLayerInput>& inputs,
                                     const std::shared_ptr<GPUTexture2D>& target,
                                     const std::shared_ptr<GPUContext>& context, LongRect rect) {
    CompositorStateSync sync(*this);
    compositor.CompositeLayersInto(CompositingPage(), inputs, target, context, rect);
}

}  // namespace tamborelle
