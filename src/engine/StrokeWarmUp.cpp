#include "engine/StrokeWarmUp.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "gpu/GPUContext.h"
#include "gpu/GPUDevice.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"
#include "layers/VirtualCPUGPUImage.h"
#include "paint/BrushColorApplicator.h"
#include "paint/JitterProvider.h"
#include "paint/TargetStrokePage.h"
#include "platform/gl/GLDeviceContext.h"

namespace tamborelle {

namespace {

std::shared_ptr<GPUTexture2D> ClearedScratch(const std::shared_ptr<GPUResources>& hub, std::uint32_t width,
                                             std::uint32_t height, GPUPixelFormat format,
                                             const RGBColorSpace& colorSpace, GPUContext& context) {
    auto target = GPUTexture2D::MakeRenderable(width, height, format, 1, colorSpace, hub);
    if (target) {
        target->Clear(TRGBColor(1.0f, 1.0f, 1.0f), 0.0f, context);
    }
    return target;
}

// A stroke's recorded lists replay from the cleared state (the painters bind
// no rasterizer state; the replay clears what the list left), while the frame
// the warm-up draws in has its own bindings, the rasterizer state among them.
// The driver builds a program's variants per state (the depth clip and the
// culling are part of it), so the warm-up draws from the cleared state as the
// replayed lists do, and gives the frame its bindings back afterwards.
class StateOfAReplayedList {
  public:
    explicit StateOfAReplayedList(platform::GLDeviceContext& context)
        : context_(context), frame_(context.State()) {
        context_.ClearState();
    }
    ~StateOfAReplayedList() { context_.ApplyState(frame_); }
    StateOfAReplayedList(const StateOfAReplayedList&) = delete;
    StateOfAReplayedList& operator=(const StateOfAReplayedList&) = delete;

  private:
    platform::GLDeviceContext& context_;
    platform::GLPipelineState frame_;
};

// A pen stroke across the scratch texture, 8 ms a sample, its pressure rising.
std::vector<PointerSample> WarmUpSamples() {
    constexpr int kCount = 24;
    std::vector<PointerSample> samples;
    std::uint64_t time = 1'000'000;
    for (int i = 0; i < kCount; ++i) {
        const double t = static_cast<double>(i) / (kCount - 1);
        PointerSample s;
        PointerSampleData& d = s.Data;
        d.Position = {16.0 + 96.0 * t, 64.0 + 16.0 * std::sin(6.0 * t)};
        d.PointerId = 1;
        d.DeviceKind = PointerDeviceKind::Pen;
        d.Timestamp = time += 8000;
        d.Interval = 8000;
        d.Pressure = 0.3f + 0.6f * static_cast<float>(t);
        const bool last = i + 1 == kCount;
        d.EventKind = i == 0 ? PointerEventKind::Pressed
                      : last ? PointerEventKind::Released
                             : PointerEventKind::ContactMove;
        d.IsInContact = !last;
        samples.push_back(s);
    }
    return samples;
}

}  // namespace

std::uint32_t WarmUpScratchSide(std::uint32_t layerSide) {
    const bool powerOfTwo = layerSide != 0 && (layerSide & (layerSide - 1)) == 0;
    return powerOfTwo ? kWarmUpTargetSide : kWarmUpOddTargetSide;
}

bool DrawWarmUpStroke(const std::shared_ptr<GPUResources>& hub, const WarmUpStrokeInputs& inputs,
                      const std::shared_ptr<GPUContext>& context) {
    if (!hub || !inputs.spec || !context) {
        return false;
    }
    const auto target = ClearedScratch(hub, WarmUpScratchSide(inputs.width), WarmUpScratchSide(inputs.height),
                                       inputs.format, inputs.colorSpace, *context);
    if (!target) {
        return false;
    }
    BrushApplicatorOptions options;
    options.erase = inputs.erase;
    options.paper = inputs.paper;
    // A jitter of its own: the tool's generators go on untouched.
    const auto applicator =
        BrushColorApplicator::MakeForPage(std::make_shared<TargetStrokePage>(target), inputs.spec, hub,
                                          context, JitterProvider::Make(), options, inputs.tool);
    if (!applicator) {
        return false;
    }
    const std::vector<PointerSample> samples = WarmUpSamples();
    if (!applicator->BeginStroke(samples.front())) {
        return false;
    }
    const std::vector<PointerSample> middle(samples.begin() + 1, samples.end() - 1);
    applicator->AddSamples(middle);
    return applicator->EndStroke(samples.back()) && applicator->StrokeDabCount() > 0;
}

bool DrawWarmUpPageComposite(const std::shared_ptr<GPUResources>& hub,
                             const std::shared_ptr<TamborelleDocument>& page,
                             const std::shared_ptr<GPUContext>& context) {
    const std::shared_ptr<LayerStack> stack = page ? page->GetLayerStack() : nullptr;
    if (!hub || !stack || !context) {
        return false;
    }
    std::vector<std::shared_ptr<PixelLayer>> layers;
    stack->CopyLayerList(layers);
    if (layers.empty()) {
        return false;
    }
    std::lock_guard gpu(hub->Device().GPUMutex());
    const auto target = ClearedScratch(hub, kWarmUpTargetSide, kWarmUpTargetSide, stack->pixelFormat,
                                       stack->ColorSpace(), *context);
    // The current layer as the first stroke leaves it: painted, with a GPU copy
    // (a new page's layers have none, and a composite that reads no texture
    // builds other variants than one that reads the layer's).
    const auto painted = VirtualCPUGPUImage::Create(
        static_cast<std::int32_t>(WarmUpScratchSide(static_cast<std::uint32_t>(stack->width))),
        static_cast<std::int32_t>(WarmUpScratchSide(static_cast<std::uint32_t>(stack->height))), true, false,
        false, stack->pixelFormat, stack->ColorSpace(), TARGBColor(), {}, u"", hub);
    if (!target || !painted || !painted->GetGPUTextureForWriting(context)) {
        return false;
    }
    {
        std::lock_guard imageLock(painted->Mutex());
        painted->DidWriteOnGPU(false);
    }
    const auto side = static_cast<std::int32_t>(kWarmUpTargetSide);
    const LongRect rect{0, 0, std::min(side, stack->width), std::min(side, stack->height)};
    std::lock_guard lock(stack->Mutex());
    std::vector<CompositeLayerInput> inputs = stack->CompositingInputs(layers);
    const std::uint64_t current = stack->CurrentLayerIndex();
    if (current < inputs.size()) {
        inputs[current].image = painted;
    }
    stack->CompositeInputsInto(inputs, target, context, rect);
    return true;
}

bool DrawWarmUpStep(const std::shared_ptr<GPUResources>& hub, const StrokeWarmUpStep& step,
                    const std::shared_ptr<GPUContext>& context) {
    if (!hub || !context) {
        return false;
    }
    std::lock_guard gpu(hub->Device().GPUMutex());
    if (!step.stroke.spec) {
        // The page composite is the frame's own drawing: drawn with its bindings.
        return DrawWarmUpPageComposite(hub, step.page, context);
    }
    const StateOfAReplayedList cleared(context->GetDeviceContext());
    return DrawWarmUpStroke(hub, step.stroke, context);
}

}  // namespace tamborelle
