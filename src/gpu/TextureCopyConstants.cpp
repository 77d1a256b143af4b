// Filling the copy-constant block from colour-space records.
#include "gpu/TextureCopyConstants.h"

#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"

namespace tamborelle {
namespace {

// Sampled tables have no parametric form here; they are copied as they are.
bool IsIdentity(const RGBColorSpace& space) {
    return space.kind == RGBColorSpace::kLinear || space.kind == RGBColorSpace::kSampledTables ||
           (space.gamma == 1.0f && space.a == 0.0f && (space.b == 1.0f || space.c <= 0.0f));
}

void Fill(const RGBColorSpace& space, std::array<float, 4>& curve, std::array<float, 4>& limits) {
    const bool identity = IsIdentity(space);
    curve = {space.gamma > 0.0f ? space.gamma : 1.0f, space.a, space.b, space.c};
    limits = {space.d, identity ? 1.0f : 0.0f, 0.0f, 0.0f};
}

}  // namespace

TextureCopyConstantBlock MakeTextureCopyConstantBlock(const RGBColorSpace& source, const RGBColorSpace& destination) {
    TextureCopyConstantBlock block{};
    Fill(source, block.sourceCurve, block.sourceLimits);
    Fill(destination, block.destinationCurve, block.destinationLimits);
    return block;
}

bool SameTransferCurve(const RGBColorSpace& a, const RGBColorSpace& b) {
    if (IsIdentity(a) && IsIdentity(b) && a.kind != RGBColorSpace::kSampledTables &&
        b.kind != RGBColorSpace::kSampledTables) {
        return true;
    }
    return a.kind == b.kind && a.gamma == b.gamma && a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d &&
           a.redTable == b.redTable && a.greenTable == b.greenTable && a.blueTable == b.blueTable;
}

std::shared_ptr<GPUShaderConstantBuffer> PrepareTextureCopyConstants(GPUResources& hub, const RGBColorSpace& source,
                                                                     const RGBColorSpace& destination,
                                                                     GPUContext& context) {
    if (!hub.TextureCopyConstants) {
        hub.TextureCopyConstants = GPUShaderConstantBuffer::Create(sizeof(TextureCopyConstantBlock), hub);
    }
    const TextureCopyConstantBlock block = MakeTextureCopyConstantBlock(source, destination);
    hub.TextureCopyConstants->SetContents(&block, sizeof block, context);
    return hub.TextureCopyConstants;
}

}  // namespace tamborelle
