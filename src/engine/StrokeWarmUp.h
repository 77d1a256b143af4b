// The first stroke of a session waits for the GL driver: a software driver
// builds much of what a draw needs (the programs' state-dependent variants) at
// the first draw of its kind, not at link, and the render loop's first replay
// of a stroke's lists stalls it by 300-500 ms. These draw a short hidden stroke
// into a cleared scratch texture of the layer's format, and one composite of
// the page's layers into a small scratch texture. They run on the render
// loop's thread inside a frame (its locks held, its context current, the
// immediate context drawing at once), as the stroke preview draws its sample
// stroke: nothing is recorded on the interface thread for them, and nothing
// waits for the loop. The strokes draw from the cleared pipeline state, the
// state a stroke's replayed lists start from, so that the variants built are
// the ones the first stroke uses. Nothing of the page is written: the stroke's
// page link owns only its scratch texture and records no undo step, no
// modified mark and no opaque flag (engine/README.md).
#pragma once

#include <cstdint>
#include <memory>

#include "core/color/RGBColorSpace.h"
#include "core/image/GPUPixelFormat.h"
#include "paint/ToolType.h"

namespace tamborelle {

class GPUContext;
class GPUResources;
class PaintSpec;
class PaperTexture;
class TamborelleDocument;

// The composite's scratch side in pixels, and the stroke's side for a layer
// side that is a power of two.
inline constexpr std::uint32_t kWarmUpTargetSide = 128;
// The stroke's side for a layer side that is not.
inline constexpr std::uint32_t kWarmUpOddTargetSide = 136;

// The side of the stroke's scratch texture for a layer side: small, and a power
// of two exactly when the layer's is (the software rasterizer builds its
// texture reads for power-of-two sides apart from those for other sides; a
// layer-sized scratch texture would cost the layer's memory again).
std::uint32_t WarmUpScratchSide(std::uint32_t layerSide);

// Where the viewer's warm-up stands: the next step, whether one is posted,
// the runs finished and the draws that painted.
struct StrokeWarmUpState {
    int step = 0;
    bool posted = false;
    int done = 0;
    int draws = 0;
};

struct WarmUpStrokeInputs {
    std::shared_ptr<PaintSpec> spec;
    ToolType tool = ToolType::Brush;
    bool erase = false;
    std::shared_ptr<PaperTexture> paper;
    GPUPixelFormat format = GPUPixelFormat::RGBA8;
    RGBColorSpace colorSpace;
    // The layer's size: the scratch texture's sides follow its kind
    // (WarmUpScratchSide).
    std::uint32_t width = kWarmUpTargetSide;
    std::uint32_t height = kWarmUpTargetSide;
};

// One step of the warm-up as the interface thread hands it to the render loop:
// a stroke (the preset and the paper are copies the loop alone uses) or, with
// no preset, the page composite.
struct StrokeWarmUpStep {
    WarmUpStrokeInputs stroke;
    std::shared_ptr<TamborelleDocument> page;
};

// The layer a page's strokes paint on, whose stroke textures the render loop
// makes when the page opens (PrepareStrokeTextures), so that its first stroke
// finds them; the page it was asked for.
struct StrokeTextureRequest {
    const void* page = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    GPUPixelFormat format = GPUPixelFormat::RGBA8;
    RGBColorSpace colorSpace;
};

// One hidden stroke of the preset across the scratch texture, drawn at once on
// context (the render loop's immediate context; the caller holds the GPU
// mutex). False when no dab was drawn.
bool DrawWarmUpStroke(const std::shared_ptr<GPUResources>& hub, const WarmUpStrokeInputs& inputs,
                      const std::shared_ptr<GPUContext>& context);

// The page's visible layers blended into a scratch texture over one small
// rectangle, as the page composite blends them, on context (as above); the
// layers and the page's own composite are only read. False without a page or
// layers.
bool DrawWarmUpPageComposite(const std::shared_ptr<GPUResources>& hub,
                             const std::shared_ptr<TamborelleDocument>& page,
                             const std::shared_ptr<GPUContext>& context);

// The step's draw (DrawWarmUpStroke with a preset, else
// DrawWarmUpPageComposite).
bool DrawWarmUpStep(const std::shared_ptr<GPUResources>& hub, const StrokeWarmUpStep& step,
                    const std::shared_ptr<GPUContext>& context);

}  // namespace tamborelle
