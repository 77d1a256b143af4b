// Binding steps that draw code outside gpu/ needs beyond TextureDrawState.h's
// single-slot ones: several render targets at once, and a constant buffer the
// caller holds by reference.
#pragma once

#include <cstdint>
#include <span>

namespace tamborelle {

class GPUContext;
class GPUShaderConstantBuffer;
class GPUTexture2D;

// Targets from slot 0 (a null entry empties its slot) with a viewport of the
// first target's size; no targets empties every slot.
void BindRenderTargets(GPUContext& context, std::span<const GPUTexture2D* const> targets);
void BindPixelConstants(GPUContext& context, std::uint32_t slot, const GPUShaderConstantBuffer& constants);

}  // namespace tamborelle
