// The constant preparations and their caches of the last written blocks.
#include "gpu/GPUConstantPreparation.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/files/TamborelleExceptions.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUResultCodes.h"

namespace tamborelle {

namespace {

// Turns drawing parameters into shader constant data and hands back the shared buffer to bind.
// Each preparation fetches the device's resources through Objects, builds its block and passes it
// to one of three writers: Write uploads on each call, WriteCached skips an upload when the bytes
// match the last one, and WriteMatteCached also manages a random value. The cached copies sit
// beside the buffers in the device resources, so a cache is only meaningful together with its own
// buffer. The returned pointer is that shared buffer, not a copy, so preparing other values
// replaces its contents.
constexpr float kSentinel = -10000.0f;

// Takes a const device yet gives writable resources, because constness does not pass through the
// shared pointer. The reference stays valid only while something keeps those resources alive, so
// it is fetched anew in each preparation.
GPUDeviceResources& Objects(const GPUDevice& device) {
    if (!device.DeviceObjects()) {
        throw TamborelleException(kResultInvalidCall, "the device resources are not made");
    }
    return *device.DeviceObjects();
}

// Has no comparison, so the texture-copy, mask and round-rect preparations upload even when called
// twice with the same arguments. The size comes from the Block type, so a block must hold its data
// directly and not through pointers.
template <typename Block>
std::shared_ptr<GPUShaderConstantBuffer> Write(const std::shared_ptr<GPUShaderConstantBuffer>& buffer,
                                               const Block& block, GPUContext& context) {
    buffer->SetContents(&block, sizeof(block), context);
    return buffer;
}

// Writes the block only when it differs from the cached copy, then remembers it (after
// the write, so a failed write is tried again next time).
template <typename Block>
std::shared_ptr<GPUShaderConstantBuffer> WriteCached(const std::shared_ptr<GPUShaderConstantBuffer>& buffer,
                                                     const Block& block, Block& cache, GPUContext& context) {
    // The comparison is on raw bytes, not on values: 0.0f and -0.0f count as different and cause a
    // write, while equal bit patterns do not.
    if (std::memcmp(&block, &cache, sizeof(Block)) != 0) {
        buffer->SetContents(&block, sizeof(block), context);
        cache = block;
    }
    return buffer;
}

// A matte block draws a new random value whenever it changes; the same matte
// drawn again keeps the value it was written with, so it is not written again.
template <typename Make>
std::shared_ptr<GPUShaderConstantBuffer> WriteMatteCached(
    const std::shared_ptr<GPUShaderConstantBuffer>& buffer, Make&& make, MatteInputs inputs,
    MatteBlock& cache, GPUContext& context) {
    // The value last written goes in first, so that the comparison below sees only real changes. A
    // fresh random value here would make nearly every block differ and defeat the cache. Inputs is
    // a copy, so the caller's struct is untouched and the random value it carries is ignored.
    inputs.randomValue = cache.randomValue;
    MatteBlock block = make(inputs);
    if (std::memcmp(&block, &cache, sizeof(MatteBlock)) != 0) {
        // Gives a value from 0 to 1 with both ends possible: a remainder of 0 gives 0.0, and 32767
        // gives 32767 / 32767 = 1.0.
        inputs.randomValue = static_cast<float>(std::rand() % 32768) / 32767.0f;
        block = make(inputs);
    }
    // The second comparison settles both cases: an unchanged block is still equal and is skipped,
    // while a changed one still differs in its other fields and is written and remembered with its
    // new random value.
    return WriteCached(buffer, block, cache, context);
}

}  // namespace

GPUConstantCaches::GPUConstantCaches() {
    Invalidate();
}

// Must run whenever the buffers are replaced, or a matching cache would skip the first write into
// a new buffer. The checker colours are settings rather than copies of written data, so they are
// left as they are.
void GPUConstantCaches::Invalidate() {
    LastShapeMaskBlock = ShapeMaskBlock{};
    // A negative size matches no real target, so this one field is enough to make the whole byte
    // comparison fail. The matte blocks below use their texture size in the same way.
    LastShapeMaskBlock.targetSize[0] = kSentinel;
    LastShapeMaskBlock.targetSize[1] = kSentinel;
    LastStripeBlock = StripeBlock{};
    LastMatteOverColorBlock = MatteBlock{};
    LastMatteOverCheckBlock = MatteBlock{};
    for (MatteBlock* b : {&LastMatteOverColorBlock, &LastMatteOverCheckBlock}) {
        b->textureSize[0] = kSentinel;
        b->textureSize[1] = kSentinel;
    }
    // One impossible component is enough, since GetColorConstantBuffer needs all four to match
    // before it skips the write.
    LastColor.red = kSentinel;
}

std::shared_ptr<GPUShaderConstantBuffer> PrepareTextureCopyConstants(
    GPUDevice& device, const RGBColorSpace& source, std::uint32_t sourceCurveMode,
    const RGBColorSpace& destination, std::uint32_t destinationCurveMode, GPUContext& context) {
    return Write(Objects(device).TextureCopyConstants,
                 MakeTextureCopyBlock(source, sourceCurveMode, destination, destinationCurveMode), context);
}

// The two points and the three flags are passed on by position, so exchanging two of them at a
// call site compiles without complaint and fills the wrong fields.
std::shared_ptr<GPUShaderConstantBuffer> PrepareMaskConstants(GPUDevice& device, float value,
                                                              const DoublePoint& a, const DoublePoint& b,
                                                              bool flag1, bool flag2, bool flag3,
                                                              GPUContext& context) {
    return Write(Objects(device).MaskConstants, MakeMaskBlock(value, a, b, flag1, flag2, flag3), context);
}

std::shared_ptr<GPUShaderConstantBuffer> PrepareRoundRectConstants(GPUDevice& device,
                                                                   const RoundRectInputs& inputs,
                                                                   GPUContext& context) {
    return Write(Objects(device).RoundRectConstants, MakeRoundRectBlock(inputs), context);
}

std::shared_ptr<GPUShaderConstantBuffer> GetColorConstantBuffer(GPUDevice& device, const TARGBColor& color,
                                                                GPUContext& context) {
    GPUDeviceResources& r = Objects(device);
    // The shortcuts need exact values: white with an alpha of 0.999 or opaque red goes through the
    // cached buffer. They return before touching LastColor, so drawing grey, white and the same
    // grey again writes grey only once.
    if (color.alpha == 1.0f) {
        const float rd = color.red, g = color.green, b = color.blue;
        if (rd == 1.0f && g == 1.0f && b == 1.0f) {
            return r.WhiteColorConstants;
        }
        if (rd == 0.0f && g == 0.0f && b == 0.0f) {
            return r.BlackColorConstants;
        }
        if (rd == 0.0f && g == 1.0f && b == 0.0f) {
            return r.GreenColorConstants;
        }
        if (rd == 0.0f && g == 0.0f && b == 1.0f) {
            return r.BlueColorConstants;
        }
    }
    TARGBColor& last = r.Caches.LastColor;
    if (color.alpha == last.alpha && color.red == last.red && color.green == last.green &&
        color.blue == last.blue) {
        return r.ColorConstants;
    }
    Write(r.ColorConstants, MakeColorBlock(color), context);
    // Updated only after the write, so that LastColor keeps describing the buffer if the write
    // throws.
    last = color;
    return r.ColorConstants;
}

std::shared_ptr<GPUShaderConstantBuffer> PrepareMatteOverColorConstants(GPUDevice& device,
                                                                        const TARGBColor& background,
                                                                        MatteInputs inputs,
                                                                        GPUContext& context) {
    GPUDeviceResources& r = Objects(device);
    return WriteMatteCached(
        r.MatteOverColorConstants,
        [&](const MatteInputs& in) { return MakeMatteOverColorBlock(background, in); }, inputs,
        r.Caches.LastMatteOverColorBlock, context);
}

std::shared_ptr<GPUShaderConstantBuffer> PrepareMatteOverCheckConstants(GPUDevice& device,
                                                                        const DoublePoint& checkerCell,
                                                                        MatteInputs inputs,
                                                                        GPUContext& context) {
    GPUDeviceResources& r = Objects(device);
    return WriteMatteCached(
        r.MatteOverCheckConstants,
        [&](const MatteInputs& in) {
            // The checker colours are read from the caches at each call, so changing one alters
            // the block and leads to a write with a new random value. The lambda refers to locals
            // and is used only before this function returns.
            return MakeMatteOverCheckBlock(checkerCell, r.Caches.CheckerColorA, r.Caches.CheckerColorB, in);
        },
        inputs, r.Caches.LastMatteOverCheckBlock, context);
}

std::shared_ptr<GPUShaderConstantBuffer> PrepareShapeMaskConstants(GPUDevice& device,
                                                                   const ShapeMaskInputs& inputs,
                                                                   GPUContext& context) {
    GPUDeviceResources& r = Objects(device);
    return WriteCached(r.ShapeMaskConstants, MakeShapeMaskBlock(inputs), r.Caches.LastShapeMaskBlock,
                       context);
}

// Only the logical DPI and a constant phase go into the block, so redraws at an unchanged DPI can
// reuse the buffer.
std::shared_ptr<GPUShaderConstantBuffer> PrepareStripeConstants(GPUResources& hub, GPUContext& context) {
    GPUDeviceResources& r = Objects(hub.Device());
    // The stripes stand still (phase 0): marching ones would redraw the page every
    // frame for as long as a selection exists.
    return WriteCached(r.StripeConstants, MakeStripeBlock(hub.Display().LogicalDpi(), 0.0),
                       r.Caches.LastStripeBlock, context);
}

// Returns quietly when a precondition is not met, so the matrix is written only if this is called
// again once the shaders, resources and immediate context exist.
void UpdateViewMatrixConstants(GPUResources& hub) {
    if (!hub.Readiness().Is(GPUReadyFlag::BasicShadersReady) || !GPUCapable(hub) ||
        !hub.Device().DeviceObjects() || !hub.Device().ImmediateContext()) {
        return;
    }
    // Run at swap-chain sizing, outside any draw: the immediate context needs the GPU mutex.
    std::lock_guard lock(hub.Device().GPUMutex());
    GPUDeviceResources& r = *hub.Device().DeviceObjects();
    // Made on first use and kept in the device resources, so later calls only refresh its
    // contents.
    if (!r.ViewMatrixConstants) {
        r.ViewMatrixConstants = GPUShaderConstantBuffer::Create(64, hub.Device());
    }
    Write(r.ViewMatrixConstants, MakeViewMatrixBlock(hub.Display().OrientationTransform3D()),
          *hub.Device().ImmediateContext());
}

}  // namespace tamborelle
