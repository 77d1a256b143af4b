// Edge smoothing of a filled area before it is composited: the stair steps along the
// fill mask's edges are blended with their neighbours by three morphological
// antialiasing passes on the GPU (edges, blend weights, neighbourhood blending).
#pragma once

#include <memory>

namespace tamborelle {

class GPUContext;
class GPUResources;
class GPUTexture2D;

// Returns a new texture of the colour mask's size, format and colour space holding the
// smoothed colour mask, or null when a pass's shader is not loaded or the device objects
// are missing (the caller keeps the hard-edged mask then). alphaMask is the fill's
// alpha-only coverage, the edges are found on it; colorMask is the premultiplied fill
// colour with that coverage, the same size. Draws on the caller's context and leaves its
// render targets, blending and pixel-stage bindings as it found them.
std::shared_ptr<GPUTexture2D> SmoothColorMask(const GPUTexture2D& alphaMask,
                                              const std::shared_ptr<GPUTexture2D>& colorMask,
                                              GPUContext& context, const std::shared_ptr<GPUResources>& hub);

}  // namespace tamborelle
