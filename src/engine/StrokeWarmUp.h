// The first stroke of a session used to wait for the GL driver: a software
// driver builds much of what a draw needs (the programs' state-dependent
// variants, the buffers for a target of the layer's size) at the first draw of
// its kind, not at link, and the render loop's first replay of a stroke's
// lists stalled the stroke by 300-400 ms. These draw a short hidden stroke into
// a cleared scratch texture of the layer's format and size, recorded on the
// deferred context as a stroke is, and one composite of the page's layers into
// a small scratch texture, so that all of it exists before the user's first
// press. Nothing of the page is written: the stroke's page link owns only its
// scratch texture and records no undo step, no modified mark and no opaque flag.
#pragma once

#include <cstdint>
#include <memory>

#include "core/color/RGBColorSpace.h"
#include "core/image/GPUPixelFormat.h"
#include "paint/ToolType.h"

namespace tamborelle {

class GPUResources;
class PaintSpec;
class PaperTexture;
class TamborelleDocument;

// The composite's scratch side in pixels, and the least side of the stroke's.
inline constexpr std::uint32_t kWarmUpTargetSide = 128;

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
    // The layer's size: the stroke's copies and buffers are sized by it.
    std::uint32_t width = kWarmUpTargetSide;
    std::uint32_t height = kWarmUpTargetSide;
};

// One hidden stroke of the preset across the scratch texture, recorded on the
// hub's deferred context (the immediate one without it); its end waits, bounded,
// for the render loop to run the lists. False when no dab was drawn.
bool DrawWarmUpStroke(const std::shared_ptr<GPUResources>& hub, const WarmUpStrokeInputs& inputs);

// The page's visible layers blended into a scratch texture over one small
// rectangle, as the page composite blends them; the layers and the page's own
// composite are only read. False without a page or layers.
bool DrawWarmUpPageComposite(const std::shared_ptr<GPUResources>& hub,
                             const std::shared_ptr<TamborelleDocument>& page);

}  // namespace tamborelle
