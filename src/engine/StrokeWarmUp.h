// The first stroke of a session used to wait for the GL driver: a software
// driver compiles a program's state-dependent variants at its first draw, not
// at link, so the first dabs, the first stroke composite and the first page
// composite each stalled the stroke by tens of milliseconds. These draw a
// short hidden stroke and one composite of the page's layers into a small
// scratch texture of the layers' format, on the interface thread's context,
// so that those variants exist before the user's first press. Nothing of the
// page is written: the stroke's page link owns only its scratch texture and
// records no undo step, no modified mark and no opaque flag.
#pragma once

#include <memory>

#include "core/color/RGBColorSpace.h"
#include "core/image/GPUPixelFormat.h"
#include "paint/ToolType.h"

namespace tamborelle {

class GPUResources;
class PaintSpec;
class PaperTexture;
class TamborelleDocument;

// The scratch texture's side in pixels: large enough for a few dabs of any
// preset and one stroke buffer tile.
inline constexpr std::uint32_t kWarmUpTargetSide = 128;

struct WarmUpStrokeInputs {
    std::shared_ptr<PaintSpec> spec;
    ToolType tool = ToolType::Brush;
    bool erase = false;
    std::shared_ptr<PaperTexture> paper;
    GPUPixelFormat format = GPUPixelFormat::RGBA8;
    RGBColorSpace colorSpace;
};

// One hidden stroke of the preset across the scratch texture, drawn at once on
// the hub's immediate context (the GPU mutex is taken per draw, so a frame or
// a press waits at most for one). False when no dab was drawn.
bool DrawWarmUpStroke(const std::shared_ptr<GPUResources>& hub, const WarmUpStrokeInputs& inputs);

// The page's visible layers blended into a scratch texture over one small
// rectangle, as the page composite blends them; the layers and the page's own
// composite are only read. False without a page or layers.
bool DrawWarmUpPageComposite(const std::shared_ptr<GPUResources>& hub,
                             const std::shared_ptr<TamborelleDocument>& page);

}  // namespace tamborelle
