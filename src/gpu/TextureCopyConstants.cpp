// Filling the copy-constant block from colour-space records.
#include "gpu/TextureCopyConstants.h"

#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"

namespace tamborelle {
namespace {

// Sampled tables have no parametric form here; they are copied as they are.
bool IsIdentity(const RGBColorSpace& space) {
    // The parameters count only for the remaining kinds. With gamma 1, a 0 and b 0.5, a c of 0 is
    // an identity but a c of 0.04 is not.
    return space.kind == RGBColorSpace::kLinear || space.kind == RGBColorSpace::kSampledTables ||
           (space.gamma == 1.0f && space.a == 0.0f && (space.b == 1.0f || space.c <= 0.0f));
}

}  // namespace

std::uint32_t TransferCurveMode(const RGBColorSpace& space) {
    return IsIdentity(space) ? 0u : 1u;
}

TextureCopyConstantBlock MakeTextureCopyConstantBlock(const RGBColorSpace& source,
                                                      const RGBColorSpace& destination) {
    // The braces give members not assigned below a defined value, which matters because the whole
    // block is uploaded.
    TextureCopyConstantBlock block{};
    block.sourceB = source.b;
    block.sourceC = source.c;
    block.sourceA = source.a;
    // A gamma of zero or less becomes 1, while the curve mode below is still worked out from the
    // unchanged record.
    block.sourceGamma = source.gamma > 0.0f ? source.gamma : 1.0f;
    block.destinationB = destination.b;
    block.destinationD = destination.d;
    block.destinationA = destination.a;
    block.destinationGamma = destination.gamma > 0.0f ? destination.gamma : 1.0f;
    block.sourceCurveMode = TransferCurveMode(source);
    block.destinationCurveMode = TransferCurveMode(destination);
    return block;
}

bool SameTransferCurve(const RGBColorSpace& a, const RGBColorSpace& b) {
    // IsIdentity also accepts sampled tables, whose contents may differ, so they are excluded here
    // and compared member by member below. Other identities match whatever their kind or unused
    // parameters.
    if (IsIdentity(a) && IsIdentity(b) && a.kind != RGBColorSpace::kSampledTables &&
        b.kind != RGBColorSpace::kSampledTables) {
        return true;
    }
    return a.kind == b.kind && a.gamma == b.gamma && a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d &&
           a.redTable == b.redTable && a.greenTable == b.greenTable && a.blueTable == b.blueTable;
}

std::shared_ptr<GPUShaderConstantBuffer> PrepareTextureCopyConstants(GPUResources& hub,
                                                                     const RGBColorSpace& source,
                                                                     const RGBColorSpace& destination,
                                                                     GPUContext& context) {
    // The hub keeps one buffer, made on first use. Each call overwrites its contents, so the
    // returned buffer describes this pair of spaces only until the next call.
    if (!hub.TextureCopyConstants) {
        hub.TextureCopyConstants = GPUShaderConstantBuffer::Create(sizeof(TextureCopyConstantBlock), hub);
    }
    const TextureCopyConstantBlock block = MakeTextureCopyConstantBlock(source, destination);
    hub.TextureCopyConstants->SetContents(&block, sizeof block, context);
    return hub.TextureCopyConstants;
}

}  // namespace tamborelle
