// The page composite on the GPU: dirty rectangles, the direct and cached routes,
// chunked, short and long passes, and the caches of the layers below and above
// the current one.
#include "layers/LayerCompositor.h"

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <span>
#include <string>

#include "core/geometry/DoubleRect.h"
#include "gpu/GPUCapabilities.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUDrawBindings.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUShaderSource.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/GPUTextureSampler.h"
#include "gpu/ShaderCatalogue.h"
#include "gpu/ShaderCatalogueTable.h"
#include "gpu/TextureDrawState.h"
#include "layers/BlendMode.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/diagnostics/DebugOutput.h"

namespace tamborelle {

namespace {

// The limit counts as small too, since the tests are "<=" here and ">" in UpdateComposite. A small
// machine gets two inputs a pass from LayersPerPass, a budget of two in UseShortPasses, and no
// cached route at all.
constexpr std::uint64_t kSmallMachineMemory = 2'500'000'000;
// Sampler slots of the short and long programs (LAYER_INPUTS in their files).
constexpr std::uint32_t kShortProgramInputs = 17;
// UseShortPasses asks for this many usable texture units before it lets a long program run, even
// when the stack at hand has fewer inputs.
constexpr std::uint32_t kLongProgramInputs = 32;
// A short pass that also rebuilds the below cache, and a merge into a given target,
// take at most this many inputs; more go to the long programs.
constexpr std::uint32_t kShortRebuildInputs = 16;
// A device samples at least this many textures in one fragment program (GL 4.5).
constexpr std::int32_t kMinimumTextureUnits = 16;

// Roles of the compositing programs in the shader catalogue.
enum Role : std::size_t {
    // The numbers are positions in kCompositingShaders, so they can't be renumbered freely, and
    // ProgramInputs takes every role from kLongStack up for a long program. By their use in
    // CompositeInOnePass, a merge role writes one target, a stack role two and an update-below
    // role three.
    kShortStack = 0,
    kShortUpdateBelow = 2,
    kNormalOnly = 3,
    kShortMerge = 4,
    kLongStack = 5,
    kLongUpdateBelow = 7,
    kLongMerge = 8,
};

// The largest size_t, which is no index of the catalogue. One-layer programs keep it, and
// Pass::Draw then skips the search for a fixed-mode form.
constexpr std::size_t kNoRole = ~std::size_t{0};

// A program to draw with, the file it comes from and, for the multi-input ones, its
// catalogue role (which names the file its fixed-mode forms are built from).
struct ProgramChoice {
    std::shared_ptr<GPUPixelShader> shader;
    std::string_view file;
    std::size_t role = kNoRole;
};

// The role indexes the table unchecked, so it must be one of the Role values. The same name serves
// to load the program, to build its fixed-mode form and to report it in the statistics.
std::string_view CatalogueFile(const GPUResources& hub, std::size_t role) {
    const CompositingShaderEntry& entry = kCompositingShaders[role];
    return hub.Capabilities().ShaderModel() >= 5 ? entry.fileModel5 : entry.fileModel4;
}

// A catalogue entry that exists but has not loaded counts as missing, and the program is then
// asked for by its file name. The result may still be null, which Pass::Draw answers by drawing
// nothing.
std::shared_ptr<GPUPixelShader> CatalogueProgram(GPUResources& hub, std::size_t role) {
    if (hub.Shaders()) {
        std::shared_ptr<GPUPixelShader> shader = hub.Shaders()->Compositing(role);
        if (shader && shader->IsLoaded()) {
            return shader;
        }
    }
    return hub.BasicPixelShader(CatalogueFile(hub, role));
}

ProgramChoice Program(GPUResources& hub, std::size_t role) {
    return {CatalogueProgram(hub, role), CatalogueFile(hub, role), role};
}

// The one-layer program of a mode.
ProgramChoice ModeProgram(const GPUResources& hub, std::int32_t mode) {
    const auto number = static_cast<std::uint32_t>(mode);
    return {GetBlendModeShader(hub, number), BlendModeShaderFile(number)};
}

// Sampler slots of a catalogue program.
std::uint32_t ProgramInputs(std::size_t role) {
    // Relies on the order of Role: the short roles are numbered below kLongStack. FixedModeShader
    // uses the result as the upper limit of blend steps.
    return role >= kLongStack ? kLongProgramInputs : kShortProgramInputs;
}

// The sides are widened to 64 bits before they are multiplied, so a large page can't overflow. A
// page of 4000 by 3000 at 32 bits a pixel gives 48,000,000. A negative side counts as 0, and the
// zero result has its own branch in both memory budgets.
std::uint64_t LayerBytes(const CompositePage& page) {
    return static_cast<std::uint64_t>(std::max(page.width, 0)) *
           static_cast<std::uint64_t>(std::max(page.height, 0)) *
           (GPUPixelFormatBitsPerPixel(page.pixelFormat) / 8);
}

std::uint64_t LayerCap(const GPUResources& hub) {
    return static_cast<std::uint32_t>(hub.Capabilities().FeatureLevel()) <
                   static_cast<std::uint32_t>(GPUFeatureLevel::Level10_0)
               ? 8
               : hub.Capabilities().LayersPerCompositingPass();
}

// Whatever has no area left comes back as the all-zero rectangle, so callers need only test
// IsEmpty. On a page of 30 by 30, {-5, 10, 50, 40} becomes {0, 10, 30, 30}.
LongRect Clip(LongRect r, std::int32_t width, std::int32_t height) {
    if (width < 1 || height < 1) {
        return {};
    }
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, width);
    r.bottom = std::min(r.bottom, height);
    return r.IsEmpty() ? LongRect{} : r;
}

LongRect WholePage(const CompositePage& page) {
    return {0, 0, page.width, page.height};
}

// A blank image is ready without a GPU copy, because its slot is composited with no texture. While
// a GPU copy is being made the image is not ready, blank or not.
bool ImageReady(const VirtualCPUGPUImage& image) {
    return image.TransferState() != ImageTransfer::MakingGPUResident &&
           (image.IsBlank() || image.IsResidentOnGPU());
}

// The texture of a ready layer; null for a blank one (its slot stays unbound).
std::shared_ptr<GPUTexture2D> InputTexture(const CompositeLayerInput& layer) {
    // The blank test comes first, so a blank image gives null even when it has a GPU copy. SetSlot
    // turns that null into an opacity of 0.
    if (!layer.image || layer.image->IsBlank() || !layer.image->IsResidentOnGPU()) {
        return nullptr;
    }
    return layer.image->GPUTexture();
}

// Modes, opacities and textures move together when slots are folded.
void MoveSlot(CompositeConstants& block, LayerCompositor::Textures& textures, std::uint32_t from,
              std::uint32_t to) {
    // The texture is copied, not moved, so the old slot still holds it until the caller resets it.
    // Modes and opacities are touched only when both slots lie inside the block's arrays.
    textures[to] = textures[from];
    if (from < kCompositeBlockInputs && to < kCompositeBlockInputs) {
        block.modes[to] = block.modes[from];
        block.opacities[to] = block.opacities[from];
    }
}

void SetSlot(CompositeConstants& block, LayerCompositor::Textures& textures, std::uint32_t slot,
             std::shared_ptr<GPUTexture2D> texture, std::int32_t mode, float opacity) {
    // A slot without pixels contributes nothing whatever the driver samples there.
    block.modes[slot] = mode;
    // The opacity has to be worked out before the next line moves the texture away; in the other
    // order the test would see a null pointer and every slot would become transparent.
    block.opacities[slot] = texture ? opacity : 0.0f;
    textures[slot] = std::move(texture);
}

}  // namespace

// One draw: targets, inputs, block and program, over a rectangle of the page.
struct LayerCompositor::Pass {
    // The pass holds references alone and lives inside one routing method. The order of use is
    // Begin, then Targets, Inputs and Draw for each draw, with UnbindInputs between draws that
    // feed each other, and End last.
    GPUResources& hub;
    GPUContext& context;
    LayerCompositor::Statistics& statistics;
    LayerCompositor& owner;

    void Targets(std::initializer_list<const GPUTexture2D*> targets) {
        BindRenderTargets(context, std::span(targets.begin(), targets.size()));
    }
    // Slot first + i of the stack goes to texture unit i, so the program counts its inputs from 0
    // wherever the chunk begins. Empty slots are bound as null, which removes what an earlier pass
    // left on that unit.
    void Inputs(const LayerCompositor::Textures& textures, std::uint32_t first, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto& texture = textures[first + i];
            BindPixelTexture(context, i, texture ? texture->GetTexture() : nullptr);
        }
        statistics.maxInputsInOnePass = std::max(statistics.maxInputsInOnePass, count);
    }
    // Needed between chained passes. A ping-pong texture sampled by one pass is the render target
    // of the next, and a texture that is bound for sampling while it is drawn into gives undefined
    // results.
    void UnbindInputs(std::uint32_t count) {
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(count, kCompositeBlockInputs + 1); ++i) {
            BindPixelTexture(context, i, nullptr);
        }
    }
    void Draw(const ProgramChoice& program, GPUShaderConstantBuffer& buffer, const CompositeConstants& block,
              LongRect rect, std::uint32_t width, std::uint32_t height,
              std::shared_ptr<GPUVertexBuffer>* vertices) {
        // Without a program the draw is left out and not counted, and the target keeps what it
        // held.
        if (!program.shader) {
            return;
        }
        // The fixed-mode form is preferred; when there is none the general program draws from the
        // same block, reading the modes from it. The statistics name the same file in both cases.
        std::shared_ptr<GPUPixelShader> shader;
        if (program.role != kNoRole) {
            shader = owner.FixedModeShader(hub, program.role, block);
        }
        // Passes share a buffer, so the block is written again for each draw and before the buffer
        // is bound.
        buffer.WriteContents(&block, sizeof(block), context);
        BindPixelConstants(context, 0, buffer);
        BindPixelShader(context, shader ? *shader : *program.shader);
        const DoubleRect r{static_cast<double>(rect.left), static_cast<double>(rect.top),
                           static_cast<double>(rect.right), static_cast<double>(rect.bottom)};
        const std::array<double, 2> size{static_cast<double>(width), static_cast<double>(height)};
        // The same rectangle and size serve for source and destination, so each pixel of the page
        // reads the texel at its own place.
        hub.DrawQuad(r, r, size, size, context, vertices);
        ++statistics.passes;
        statistics.programs.emplace_back(program.file);
    }
    void Begin() {
        if (!hub.Device().DeviceObjects()) {
            return;
        }
        const GPUDeviceResources& objects = *hub.Device().DeviceObjects();
        BindVertexIdentity(hub.Device(), context);
        // Inputs and targets have matching pixel positions, so point sampling fetches exact texels
        // and no neighbouring colour is mixed in.
        if (objects.PointClampSampler) {
            BindSampler(context, 0, objects.PointClampSampler);
            BindSampler(context, 1, objects.PointClampSampler);
        }
    }
    void End(std::uint32_t inputs) {
        // At least two texture slots are released, because the one-layer programs use slot 0 for
        // the layer and slot 1 for the picture below it even when the stack has a single input.
        UnbindPixelStage(context, std::max<std::uint32_t>(inputs, 2), 2);
        BindSampler(context, 0, nullptr);
        BindSampler(context, 1, nullptr);
        context.UnbindRenderTargets();
    }
};

// Four blocks are needed because the merges nest. While the main block still describes the whole
// stack, a cache merge fills the chunk block for its intermediate passes and a third block for its
// last one.
LayerCompositor::LayerCompositor()
    : compositeConstants(std::make_unique<CompositeConstants>()),
      chunkConstants(std::make_unique<CompositeConstants>()),
      finalMergeConstants(std::make_unique<CompositeConstants>()),
      aboveCacheConstants(std::make_unique<CompositeConstants>()) {}

LayerCompositor::~LayerCompositor() = default;

bool LayerCompositor::HoldsGPUResources() const {
    return pingPongTextures[0] || pingPongTextures[1] || throughCurrentTexture || belowCacheTexture ||
           aboveCacheTexture || compositeConstantBuffer || chunkConstantBuffer || finalMergeConstantBuffer ||
           aboveCacheConstantBuffer || quadVertexBuffer || chunkVertexBuffer || aboveCacheVertexBuffer;
}

// Two areas grow together but are emptied at different times: dirtyRect after every finished
// update, cacheDirtyRect when the below cache has been rebuilt. The second therefore remembers
// changes across several updates.
void LayerCompositor::AddDirtyRect(LongRect r, std::int32_t width, std::int32_t height) {
    for (LongRect* rect : {&dirtyRect, &cacheDirtyRect}) {
        // An empty area takes r as it is, and an empty r leaves the area alone, so only two real
        // rectangles are united. The clip at the end turns an area wholly outside the page into
        // the zero rectangle.
        if (rect->IsEmpty()) {
            *rect = r;
        } else if (!r.IsEmpty()) {
            *rect = UnionOfRects(*rect, r);
        }
        *rect = rect->IsEmpty() ? LongRect{} : Clip(*rect, width, height);
    }
}

void LayerCompositor::MarkWholePageDirty(std::int32_t width, std::int32_t height) {
    dirtyRect = Clip({0, 0, width, height}, width, height);
    cacheDirtyRect = dirtyRect;
}

// Drops the flags but keeps the textures, which the next rebuild draws into again. UpdateComposite
// reads the first flag to decide on a rebuild, BuildAboveCache the second.
void LayerCompositor::InvalidateCaches() {
    belowCacheValid = false;
    aboveCacheValid = false;
}

// The flags must fall together with the textures: BuildAboveCache trusts aboveCacheValid without
// looking at the texture, so a flag left true would put an empty slot in place of the layers
// above. The dirty areas are kept, and everything released is made again on demand.
void LayerCompositor::ReleaseResources() {
    pingPongTextures = {};
    throughCurrentTexture.reset();
    belowCacheTexture.reset();
    aboveCacheTexture.reset();
    compositeConstantBuffer.reset();
    chunkConstantBuffer.reset();
    finalMergeConstantBuffer.reset();
    aboveCacheConstantBuffer.reset();
    quadVertexBuffer.reset();
    chunkVertexBuffer.reset();
    aboveCacheVertexBuffer.reset();
    fixedModePrograms.clear();
    InvalidateCaches();
}

// A unit count of zero or less is taken as unknown and replaced by the guaranteed minimum. The
// result stays at 2 or more, since a pass that blends needs a layer and something below it, and
// within the arrays of the constant block.
std::uint32_t LayerCompositor::InputLimit(const GPUResources& hub) {
    std::int32_t units = GPUPixelShader::TextureUnits(hub.Device());
    if (units <= 0) {
        units = kMinimumTextureUnits;
    }
    // Nor more than the texture slots the device context binds.
    units = std::min(units, static_cast<std::int32_t>(platform::kGLShaderResourceSlots));
    return static_cast<std::uint32_t>(std::clamp<std::int32_t>(units, 2, kCompositeBlockInputs));
}

std::uint32_t LayerCompositor::LayersPerPass(const CompositePage& page) const {
    const GPUResources& hub = *page.gpuResources;
    // l is the size of one page texture and g the usable video memory, and the branches ask how
    // many such textures fit. Callers raise a result of 1 to 2 before they split a stack.
    const std::uint64_t l = LayerBytes(page);
    const std::uint64_t g = hub.Capabilities().UsableVideoMemory();
    std::uint64_t n = 0;
    if (hub.Capabilities().SystemMemory() <= kSmallMachineMemory) {
        n = 2;
    } else if (l == 0) {
        // A page of no size gives nothing to divide by, so the count comes from the device's own
        // limit, held between 3 and 16.
        n = std::min<std::uint64_t>(std::max<std::uint64_t>(LayerCap(hub), 3), 16);
    } else if (4 * l >= g) {
        n = 1;
    } else {
        // Three pages are set aside, and one more is taken off the quotient. With l = 48 MB and g
        // = 1000 MB, (1000 - 144) / 48 is 17, so n is 16 before the limits. The branch above
        // ensures 4 * l < g, so the quotient is at least 1 and the unsigned subtraction can't
        // wrap.
        n = (g - 3 * l) / l - 1;
        n = std::min(n, LayerCap(hub));
        // The floor wins over the memory sum: with l = 100 and g = 450 the sum gives 1 - 1 = 0,
        // and the pass still takes 3.
        n = std::max<std::uint64_t>(n, 3);
        n = std::min<std::uint64_t>(n, 16);
    }
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, InputLimit(hub)));
}

bool LayerCompositor::UseShortPasses(const CompositePage& page, std::uint32_t inputs,
                                     std::uint32_t reserved) const {
    const GPUResources& hub = *page.gpuResources;
    const std::uint64_t cap = LayerCap(hub);
    // Any one of these rules out the long programs: they are not loaded, the device's layer limit
    // does not exceed 16, or too few texture units can be bound.
    if (!hub.Readiness().Is(GPUReadyFlag::FullStackCompositingLoaded) || cap <= 16 ||
        InputLimit(hub) < kLongProgramInputs) {
        return true;
    }
    const std::uint64_t l = LayerBytes(page);
    const std::uint64_t g = hub.Capabilities().UsableVideoMemory();
    const std::uint64_t r = std::uint64_t{reserved} * l;
    std::uint64_t budget = cap;
    if (hub.Capabilities().SystemMemory() <= kSmallMachineMemory) {
        budget = 2;
    } else if (l != 0) {
        // The reserved pages are taken off first. With l = 48 MB, g = 2000 MB and 4 reserved,
        // (2000 - 192) / 48 - 1 is 36, which the cap may lower. With g = 1000 MB it is 15, so a
        // stack of 17 goes to short passes. The test r + l >= g keeps the unsigned subtractions
        // from wrapping.
        budget = r + l >= g ? 1 : std::max<std::uint64_t>(3, std::min(cap, (g - r) / l - 1));
    }
    if (inputs > budget) {
        return true;
    }
    // Small stacks take the short way even when the budget has room. An answer of false therefore
    // means more than 16 inputs that all fit in one long pass.
    return inputs <= 16;
}

float LayerCompositor::NextRandom() {
    // The remainder lies in 0 to 32767, so the result runs from 0 to 1 with both ends included.
    return static_cast<float>(randomValues() % 32768u) / 32767.0f;
}

// Each call draws a new random number, so passes of one composite get different values although
// their other shared fields agree.
void LayerCompositor::FillShared(const CompositePage& page, CompositeConstants& block) {
    FillSharedCompositeFields(block, page.colorSpace, page.pixelFormat, NextRandom());
}

std::shared_ptr<GPUTexture2D> LayerCompositor::MakePageTexture(const CompositePage& page) const {
    return GPUTexture2D::MakeRenderable(static_cast<std::uint32_t>(page.width),
                                        static_cast<std::uint32_t>(page.height), page.pixelFormat, 1,
                                        page.colorSpace, page.gpuResources);
}

// With both false only the first texture is made, which is enough for a single intermediate pass.
// Clearing applies to textures kept from earlier updates too; the chunked passes leave it out
// because they read back only the area they have just drawn.
void LayerCompositor::EnsurePingPong(const CompositePage& page, GPUContext& context, bool both, bool clear) {
    for (std::size_t i = 0; i < (both ? 2u : 1u); ++i) {
        if (!pingPongTextures[i]) {
            pingPongTextures[i] = MakePageTexture(page);
        }
        if (clear) {
            pingPongTextures[i]->Clear(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, context);
        }
    }
}

// Returns the very member it was given, filled at first use. All these buffers have the size of
// one CompositeConstants, so any of the four blocks fits any of them.
std::shared_ptr<GPUShaderConstantBuffer>& LayerCompositor::EnsureBuffer(
    const CompositePage& page, std::shared_ptr<GPUShaderConstantBuffer>& buffer) {
    if (!buffer) {
        buffer = GPUShaderConstantBuffer::Create(sizeof(CompositeConstants), page.gpuResources->Device());
    }
    return buffer;
}

std::shared_ptr<GPUPixelShader> LayerCompositor::FixedModeShader(GPUResources& hub, std::size_t role,
                                                                 const CompositeConstants& block) {
    // Null is an ordinary answer here: the caller then draws with the general program.
    if (role >= kCompositingShaders.size() || !hub.Device().D3DDevice()) {
        return nullptr;
    }
    const std::string file(CatalogueFile(hub, role));
    const auto count = static_cast<std::uint32_t>(
        std::clamp<std::int32_t>(block.inputCount, 0, static_cast<std::int32_t>(ProgramInputs(role))));
    // The steps spell out the stack's modes in order. Two inputs of modes 0 and 5 give "
    // BLEND_STEP(0, 0) BLEND_STEP(1, 5)". Opacities are not part of the text, so changing one
    // reuses the program, while another mode, order or number of inputs needs a new one.
    std::string steps;
    for (std::uint32_t i = 0; i < count; ++i) {
        steps += " BLEND_STEP(" + std::to_string(i) + ", " + std::to_string(block.modes[i]) + ")";
    }
    const std::string key = file + ":" + steps;
    const auto found = std::find_if(fixedModePrograms.begin(), fixedModePrograms.end(),
                                    [&](const FixedModeProgram& cached) { return cached.key == key; });
    // The list is kept with the last used entry first: finding C in A, B, C leaves C, A, B. A
    // found entry may hold null, which is returned as the remembered failure.
    if (found != fixedModePrograms.end()) {
        std::rotate(fixedModePrograms.begin(), found, found + 1);
        return fixedModePrograms.front().shader;
    }
    const std::shared_ptr<GPUPixelShader> built = GPUPixelShader::MakeFromEditedFile(
        hub.Device(), hub.ShaderFileLoader(), file, file, [&steps](std::string& source) {
            // The definition goes right after the #version line, which must stay first.
            const std::size_t line = source.find('\n');
            source.insert(line == std::string::npos ? source.size() : line + 1,
                          "#define FIXED_BLEND_STEPS" + steps + "\n");
        });
    std::shared_ptr<GPUPixelShader> shader = built->IsLoaded() ? built : nullptr;
    if (!shader) {
        // The general program draws instead; the null entry below keeps this form from
        // being tried again on every pass.
        platform::DebugOutput::Write("LayerCompositor: no fixed-mode form of " + file + ": " +
                                     built->ErrorText() + "\n");
    }
    // The last entry is the one unused for longest. It goes before the new one is added, so the
    // list stays within its limit.
    if (fixedModePrograms.size() >= kFixedModeProgramLimit) {
        fixedModePrograms.pop_back();
    }
    FixedModeProgram& added = fixedModePrograms.emplace_back();
    added.key = key;
    added.shader = shader;
    // Moves the new entry from the end to the front. After this the reference "added" stands for
    // another element, which is why the local shader is returned.
    std::rotate(fixedModePrograms.begin(), fixedModePrograms.end() - 1, fixedModePrograms.end());
    return shader;
}

// Returning early leaves dirtyRect in place, so the area is still owed and a later update draws
// it. It is emptied only after the routes have run. Both routes read the stack that is gathered
// here into the main block and the textures array.
void LayerCompositor::UpdateComposite(const CompositePage& page, std::span<const CompositeLayerInput> layers,
                                      std::uint64_t currentLayerIndex,
                                      const std::shared_ptr<VirtualCPUGPUImage>& composite, bool direct,
                                      bool wantThroughCurrent, const std::shared_ptr<GPUContext>& context) {
    if (!context || !page.gpuResources) {
        return;
    }
    GPUResources& hub = *page.gpuResources;
    // Taken before the area is widened below. An update that only catches up a cache or the
    // through-current texture is then not reported to the image as a write.
    const bool writeFlag = !dirtyRect.IsEmpty();
    // Updates that don't ask for the through-current texture leave it undrawn, so it may lag
    // behind. Adding the area changed since the last below-cache rebuild lets it catch up.
    if (wantThroughCurrent) {
        dirtyRect = UnionOfRects(dirtyRect, cacheDirtyRect);
    }
    if (!direct && !throughCurrentTexture) {
        throughCurrentTexture = MakePageTexture(page);
        throughCurrentTexture->Clear(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, *context);
        // Drawn by the views beside the composite, it is written in the same form.
        throughCurrentTexture->SetPixelsPremultiplied(true);
    }

    // Visible layers count here even at opacity 0, while the gathering below skips them. A stack
    // can thus have something visible and still no inputs, which DirectRoute handles apart.
    bool anyVisible = false;
    std::uint64_t visibleBelow = 0;
    for (std::size_t k = 0; k < layers.size(); ++k) {
        if (layers[k].visible) {
            anyVisible = true;
            visibleBelow += k < currentLayerIndex ? 1 : 0;
        }
    }

    // The cache belongs to one current layer and one number of layers. Changes of mode, opacity or
    // pixels can't be seen from these comparisons and show only through belowCacheValid.
    const bool stale = !belowCacheValid || !belowCacheTexture || cachedCurrentIndex != currentLayerIndex ||
                       cachedLayerCount != layers.size();
    bool rebuild = false;
    bool belowUsable = false;
    // One visible layer below takes one input, the same as a cache would, so the cache pays from
    // two layers on and its memory is given back otherwise.
    if (visibleBelow < 2) {
        belowCacheTexture.reset();
    } else if (stale) {
        rebuild = true;
    } else {
        belowUsable = true;
    }

    // With no change on the page but a cache to rebuild, the whole page becomes the area, as an
    // empty one would end the update. The flag is for the case that the cached route then proves
    // unavailable: the composite is already up to date, so the direct route is not run.
    bool forced = false;
    if (!direct && hub.Readiness().Is(GPUReadyFlag::MultiLayerCompositingEnabled) && dirtyRect.IsEmpty() &&
        rebuild) {
        dirtyRect = WholePage(page);
        forced = true;
    }

    // Asks the renderer for another frame, so that the update is tried again once the missing
    // images or shaders are there. With nothing to draw no frame is requested.
    auto notReady = [&] {
        if (dirtyRect.IsEmpty()) {
            return;
        }
        if (const std::shared_ptr<GPURendererLink> renderer = hub.Renderer().Load()) {
            renderer->NeedsRedraw().exchange(1);
        }
    };
    if (dirtyRect.IsEmpty() || !composite || !ImageReady(*composite) ||
        !hub.Readiness().Is(GPUReadyFlag::BasicShadersReady) ||
        !hub.Readiness().Is(GPUReadyFlag::CompositingShadersReady)) {
        notReady();
        return;
    }
    bool ready = true;
    for (const CompositeLayerInput& layer : layers) {
        if (!layer.visible || layer.opacity == 0.0f || !layer.image || ImageReady(*layer.image)) {
            continue;
        }
        // A cached update makes the call for every unready layer before it gives up, and tests
        // again after each call because the layer may be ready by then. A direct update makes no
        // such call and stops at the first unready layer.
        if (!direct) {
            layer.image->AdviseWillWriteOnGPUAsync(context);
        }
        if (!ImageReady(*layer.image)) {
            ready = false;
            if (direct) {
                break;
            }
        }
    }
    if (!ready) {
        notReady();
        return;
    }
    dirtyRect = Clip(dirtyRect, page.width, page.height);
    if (dirtyRect.IsEmpty()) {
        return;
    }

    RenderTargetStateSaver saver(*context);
    const std::shared_ptr<GPUTexture2D> target = composite->GetGPUTextureForWriting(context);
    if (!target) {
        return;
    }
    // A chain this compositor left current needs making again only below what
    // this update writes; any other write to the texture marks it stale.
    bool wholeChain = target->MipsStale() || chainTarget.lock() != target;
    // The finished composite is premultiplied (the passes that write it have the
    // final-output flag set); the views and the page's samplers read it so.
    target->SetPixelsPremultiplied(true);
    lastComposite = {};
    Textures textures{};
    cachedCurrentIndex = currentLayerIndex;
    cachedLayerCount = layers.size();

    CompositeConstants& block = *compositeConstants;
    block.width = page.width;
    block.height = page.height;
    block.finalOutput = 1;
    block.currentSlot = kNoCompositeSlot;
    block.lastBelowSlot = kNoCompositeSlot;
    FillShared(page, block);
    block.reserved376 = {};
    block.finalOutputValue = 1.0f;
    block.reserved488 = {};

    // Gather the inputs bottom first.
    std::uint32_t count = 0;
    std::uint32_t firstAbove = kNoCompositeSlot;
    std::uint32_t aboveCount = 0;
    bool allNormal = true;
    // The cached layers' modes and opacities are already worked into the cache, so it enters as
    // one normal input at full opacity, and the loop skips the layers it stands for.
    if (belowUsable) {
        SetSlot(block, textures, 0, belowCacheTexture, 0, 1.0f);
        block.lastBelowSlot = 0;
        count = 1;
    }
    // Slots are filled without gaps, so a slot number is not a layer index. With five layers, the
    // second hidden and index 3 current, the layers 0, 2, 3 and 4 take slots 0 to 3: currentSlot
    // is 2, lastBelowSlot 1, firstAbove 3 and aboveCount 1.
    for (std::size_t k = 0; k < layers.size() && count < kCompositeBlockInputs; ++k) {
        const CompositeLayerInput& layer = layers[k];
        if (!layer.visible || layer.opacity == 0.0f || (belowUsable && k < currentLayerIndex)) {
            continue;
        }
        // A current layer that is hidden or fully transparent was skipped above, so currentSlot
        // then keeps its "no slot" value.
        if (k == currentLayerIndex) {
            block.currentSlot = static_cast<std::int32_t>(count);
        }
        SetSlot(block, textures, count, InputTexture(layer), static_cast<std::int32_t>(layer.mode),
                layer.opacity);
        if (k > currentLayerIndex) {
            if (firstAbove == kNoCompositeSlot) {
                firstAbove = count;
            }
            ++aboveCount;
            // Normal layers can be merged with each other before the picture below them is known.
            // Other modes need that picture's colours, so one such layer above rules out the above
            // cache.
            allNormal = allNormal && layer.mode == 0;
        }
        if (!belowUsable && k < currentLayerIndex) {
            block.lastBelowSlot = static_cast<std::int32_t>(count);
        }
        ++count;
    }
    block.inputCount = static_cast<std::int32_t>(count);

    // The fill covers the whole texture and not just the dirty area, so the whole mip chain has to
    // be made again.
    if (!anyVisible) {
        wholeChain = true;
        composite->FillWithColor(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, context);
        if (throughCurrentTexture && throughCurrentTexture->HasRenderTargetView()) {
            throughCurrentTexture->Clear(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, *context);
        }
        belowCacheTexture.reset();
        aboveCacheTexture.reset();
        InvalidateCaches();
    } else {
        // The cached route keeps several page-sized textures, so it needs room for more than five:
        // a page of 48 MB asks for over 240 MB of usable memory.
        const std::uint64_t l = LayerBytes(page);
        const bool cached = !direct && hub.Readiness().Is(GPUReadyFlag::MultiLayerCompositingEnabled) &&
                            hub.Capabilities().SystemMemory() > kSmallMachineMemory &&
                            l + 4 * l < hub.Capabilities().UsableVideoMemory();
        if (cached) {
            lastComposite.cachedRoute = true;
            CachedRoute(page, count, textures, rebuild, wantThroughCurrent, firstAbove,
                        allNormal && aboveCount >= 2, aboveCount > 0, target, *context);
        } else if (!forced) {
            DirectRoute(page, count, textures, target, *context, false, dirtyRect);
        }
    }

    // Read after the routes, because CachedRoute may have widened the area to the whole page, and
    // kept because the mip refresh below still needs it.
    const LongRect written = dirtyRect;
    dirtyRect = {};
    // The write is recorded first: it marks the smaller levels stale, and the
    // refresh below then leaves them fresh for the views' draws this frame (the
    // other order made each draw build the whole chain a second time).
    if (writeFlag) {
        composite->DidWriteOnGPU(false);
    }
    if (target->HasMips() && target->HasRenderTargetView()) {
        target->MarkMipsStale();
        if (wholeChain) {
            target->RefreshMips(*context);
        } else {
            target->RefreshMipsInRect(*context, written);
        }
        chainTarget = target;
    }
}

// One pass per layer, each blending a layer over the result so far. With three layers, the first
// pass reads ping-pong 1 and writes 0, the second reads 0 and writes 1, and the third reads 1 and
// writes the target.
void LayerCompositor::DirectRoute(const CompositePage& page, std::uint32_t count, const Textures& textures,
                                  const std::shared_ptr<GPUTexture2D>& target, GPUContext& context,
                                  bool chunkBlock, LongRect rect) {
    GPUResources& hub = *page.gpuResources;
    Pass pass{hub, context, lastComposite, *this};
    pass.Begin();
    // Both are cleared because the first pass samples ping-pong 1 as the picture below the bottom
    // layer, and that has to be transparent.
    EnsurePingPong(page, context, true, true);
    // Every pass puts its own mode and opacity in slot 0. Doing that in a copy keeps the main
    // block's arrays whole, from which the later passes still read theirs.
    CompositeConstants local = chunkBlock ? *chunkConstants : *compositeConstants;
    if (chunkBlock) {
        local.width = page.width;
        local.height = page.height;
        local.currentSlot = kNoCompositeSlot;
        local.lastBelowSlot = kNoCompositeSlot;
        FillShared(page, local);
    }
    const CompositeConstants& inputs = *compositeConstants;
    auto& buffer = EnsureBuffer(page, chunkBlock ? chunkConstantBuffer : compositeConstantBuffer);
    std::shared_ptr<GPUVertexBuffer>* vertices = chunkBlock ? nullptr : &quadVertexBuffer;
    if (count == 0) {
        // Nothing contributes (every visible layer is fully transparent): the area
        // shows transparent black, not what it showed before.
        pass.Targets({target.get()});
        Textures cleared{};
        cleared[0] = pingPongTextures[0];
        cleared[1] = pingPongTextures[1];
        pass.Inputs(cleared, 0, 2);
        local.modes[0] = 0;
        local.opacities[0] = 0.0f;
        local.finalOutput = chunkBlock ? 0 : 1;
        local.finalOutputValue = static_cast<float>(local.finalOutput);
        pass.Draw(ModeProgram(hub, 0), *buffer, local, rect, target->Width(), target->Height(), vertices);
        pass.End(2);
        return;
    }
    std::size_t p = 0;
    for (std::uint32_t j = 0; j < count; ++j) {
        const bool last = j + 1 == count;
        const GPUTexture2D* out = last ? target.get() : pingPongTextures[p].get();
        if (chunkBlock) {
            pass.Targets({out});
        } else {
            // The direct route keeps the composite's viewport for every pass.
            context.SetRenderTarget(out->GetTexture(), static_cast<int>(target->Width()),
                                    static_cast<int>(target->Height()));
        }
        Textures bound{};
        bound[0] = textures[j];
        bound[1] = pingPongTextures[1 - p];
        pass.Inputs(bound, 0, 2);
        local.modes[0] = inputs.modes[j];
        local.opacities[0] = inputs.opacities[j];
        if (!chunkBlock) {
            FillShared(page, local);
        }
        // Only the last pass of a page composite writes final output. The intermediate results
        // stay straight for the next pass to blend, and a merge into a given target stays straight
        // to the end.
        local.finalOutput = last && !chunkBlock ? 1 : 0;
        local.finalOutputValue = static_cast<float>(local.finalOutput);
        local.reserved376 = {};
        local.reserved488 = {};
        pass.Draw(ModeProgram(hub, inputs.modes[j]), *buffer, local, rect, out->Width(), out->Height(),
                  vertices);
        pass.UnbindInputs(2);
        p = 1 - p;
    }
    pass.End(count);
}

void LayerCompositor::CachedRoute(const CompositePage& page, std::uint32_t count, Textures& textures,
                                  bool rebuild, bool wantThroughCurrent, std::uint32_t firstAbove,
                                  bool aboveUsable, bool anyAbove,
                                  const std::shared_ptr<GPUTexture2D>& target, GPUContext& context) {
    CompositeConstants& block = *compositeConstants;
    std::uint32_t inputs = count;
    // The layers above shrink to one slot. With 7 inputs and firstAbove at 4, slots 4 to 6 become
    // the cache in slot 4 and 5 inputs remain. The slots past that count still hold textures but
    // are no longer part of the stack.
    if (aboveUsable) {
        BuildAboveCache(page, count, firstAbove, textures, context);
        if (aboveCacheValid) {
            SetSlot(block, textures, firstAbove, aboveCacheTexture, 0, 1.0f);
            inputs = firstAbove + 1;
        }
    } else {
        aboveCacheTexture.reset();
        aboveCacheValid = !anyAbove;
    }
    block.inputCount = static_cast<std::int32_t>(inputs);

    // Keeps the first decision, since rebuild is switched off when clearing the cache is enough.
    // The cache must be marked valid at the end in that case too.
    const bool rebuilt = rebuild;
    // A new texture holds nothing of the page yet, and the one-pass way writes the cache only
    // inside dirtyRect, so the area grows to the whole page.
    if (rebuild && !belowCacheTexture) {
        belowCacheTexture = MakePageTexture(page);
        dirtyRect = WholePage(page);
    }
    // This also guards the code further on: both ways of rebuilding use lastBelowSlot as a real
    // slot number, so they must not run without one.
    if (rebuild && block.lastBelowSlot == kNoCompositeSlot) {
        // The visible layers below are all fully transparent: so is their cache.
        belowCacheTexture->Clear(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, context);
        rebuild = false;
    }
    if (!belowCacheTexture) {
        belowCacheValid = false;
    }
    lastComposite.belowCacheRebuilt = rebuilt;
    if (UseShortPasses(page, inputs, 4)) {
        CompositeWithShortPasses(page, rebuild, wantThroughCurrent, block, textures, target, context);
    } else {
        CompositeInOnePass(page, rebuild, wantThroughCurrent, block, textures, target, context);
    }
    // Set after the drawing, when the cache holds the layers below. From here cacheDirtyRect
    // gathers changes anew.
    if (rebuilt) {
        belowCacheValid = true;
        cacheDirtyRect = {};
    }
}

// Merges the slots from first up to, but not including, end. The merge covers the whole page and
// not just the dirty area, so the result serves later updates of any area until the flag is
// dropped.
void LayerCompositor::BuildAboveCache(const CompositePage& page, std::uint32_t end, std::uint32_t first,
                                      const Textures& textures, GPUContext& context) {
    if (aboveCacheValid) {
        return;
    }
    if (!aboveCacheTexture) {
        aboveCacheTexture = MakePageTexture(page);
    }
    CompositeConstants source = *compositeConstants;
    for (std::uint32_t i = first; i < end; ++i) {
        source.modes[i] = 0;
    }
    MergeInputsInChunks(page, end - first, source, first, textures, aboveCacheTexture, context, true,
                        *aboveCacheConstants, aboveCacheConstantBuffer);
    aboveCacheValid = true;
}

void LayerCompositor::MergeInputsInChunks(const CompositePage& page, std::uint32_t n,
                                          const CompositeConstants& source, std::uint32_t first,
                                          const Textures& textures,
                                          const std::shared_ptr<GPUTexture2D>& target, GPUContext& context,
                                          bool normalOnly, CompositeConstants& finalBlock,
                                          std::shared_ptr<GPUShaderConstantBuffer>& finalBuffer) {
    GPUResources& hub = *page.gpuResources;
    Pass pass{hub, context, lastComposite, *this};
    pass.Begin();
    const ProgramChoice program = Program(hub, normalOnly ? kNormalOnly : kShortMerge);
    // A pass of one input would never finish the merge.
    const std::uint32_t k = std::max<std::uint32_t>(LayersPerPass(page), 2);
    // The slots are rewritten as chunks finish, while CompositeWithShortPasses goes on to fold its
    // own stack after the call, so the work is done in copies. The block must be copied for
    // another reason too: CompositeLayersInto passes the chunk block itself as source, and prepare
    // overwrites that block.
    Textures work = textures;
    CompositeConstants inputs = source;
    auto prepare = [&](CompositeConstants& block, std::uint32_t count, std::uint32_t h) {
        block.width = page.width;
        block.height = page.height;
        block.finalOutput = 0;
        block.currentSlot = kNoCompositeSlot;
        block.lastBelowSlot = kNoCompositeSlot;
        block.inputCount = static_cast<std::int32_t>(count);
        FillShared(page, block);
        block.reserved376 = {};
        block.finalOutputValue = 0.0f;
        block.reserved488 = {};
        block.reserved496 = {};
        // Clears the slots beyond count as well, so nothing of an earlier, longer chunk stays in
        // the block.
        block.modes.fill(0);
        block.opacities.fill(0.0f);
        for (std::uint32_t s = 0; s < count; ++s) {
            block.modes[s] = normalOnly ? 0 : inputs.modes[h + s];
            block.opacities[s] = inputs.opacities[h + s];
        }
    };
    std::uint32_t h = first;
    std::size_t p = 0;
    const LongRect whole = WholePage(page);
    if (k < n) {
        // Each intermediate pass turns k inputs into one, so it removes k - 1, and this is the
        // rounded-up number of passes. For n = 10 and k = 4 it is 8 / 3 = 2: slots 0 to 3, then 3
        // to 6, and the last pass takes 6 to 9. With k at least 2 the divisor can't be zero.
        const std::uint32_t passes = (n - k + (k - 2)) / (k - 1);
        EnsurePingPong(page, context, passes > 1, false);
        while (n > k) {
            CompositeConstants& chunk = *chunkConstants;
            prepare(chunk, k, h);
            pass.Targets({pingPongTextures[p].get()});
            pass.Inputs(work, h, k);
            pass.Draw(program, *EnsureBuffer(page, chunkConstantBuffer), chunk, whole, page.width,
                      page.height, &chunkVertexBuffer);
            pass.UnbindInputs(k);
            n -= k - 1;
            h += k - 1;
            // The result takes the place of the last slot just consumed, which is the first of the
            // next chunk. Its inputs' modes and opacities are already applied, so it goes on as a
            // normal layer at full opacity.
            work[h] = pingPongTextures[p];
            inputs.modes[h] = 0;
            inputs.opacities[h] = 1.0f;
            p = 1 - p;
        }
    }
    prepare(finalBlock, n, h);
    pass.Targets({target.get()});
    pass.Inputs(work, h, n);
    pass.Draw(program, *EnsureBuffer(page, finalBuffer), finalBlock, whole, page.width, page.height,
              &aboveCacheVertexBuffer);
    // The last pass may bind fewer inputs than the chunks did, so the larger number is released.
    pass.End(std::max(n, k));
}

// Works like the merge above, but on the caller's own stack, within dirtyRect, and with the
// intermediate result in slot 0 each time. The caller's block and textures are changed when it
// returns.
void LayerCompositor::CompositeInputsInChunks(const CompositePage& page, bool wantThroughCurrent,
                                              CompositeConstants& block, Textures& textures,
                                              const std::shared_ptr<GPUTexture2D>& target,
                                              GPUContext& context) {
    GPUResources& hub = *page.gpuResources;
    Pass pass{hub, context, lastComposite, *this};
    pass.Begin();
    const std::uint32_t k = std::max<std::uint32_t>(LayersPerPass(page), 2);
    std::uint32_t n = static_cast<std::uint32_t>(block.inputCount);
    auto& buffer = *EnsureBuffer(page, compositeConstantBuffer);
    ProgramChoice program = Program(hub, wantThroughCurrent ? kShortStack : kShortMerge);
    const std::int32_t finalOnEntry = block.finalOutput;
    bool chunked = false;
    std::size_t p = 0;
    if (k < n) {
        const std::uint32_t passes = (n - k + (k - 2)) / (k - 1);
        EnsurePingPong(page, context, passes > 1, false);
        WriteChunkConstants(block);
        // An intermediate result is blended again and must stay straight, so the final-output flag
        // is lowered during the loop and put back for the last pass.
        block.finalOutput = 0;
        block.finalOutputValue = 0.0f;
        block.reserved376 = {};
        block.reserved488 = {};
        while (n > k) {
            if (!chunked && wantThroughCurrent) {
                pass.Targets({pingPongTextures[p].get(), throughCurrentTexture.get()});
            } else {
                pass.Targets({pingPongTextures[p].get()});
            }
            pass.Inputs(textures, 0, k);
            block.inputCount = static_cast<std::int32_t>(k);
            FillShared(page, block);
            pass.Draw(program, buffer, block, dirtyRect, page.width, page.height, &quadVertexBuffer);
            pass.UnbindInputs(k);
            // With n = 7 and k = 4, four inputs remain: the result in slot 0 and the old slots 4
            // to 6 moved to 1 to 3. Moving upwards from slot 1 reads each slot before it could be
            // overwritten. The old slots 4 to 6 are then emptied.
            n = n + 1 - k;
            SetSlot(block, textures, 0, pingPongTextures[p], 0, 1.0f);
            for (std::uint32_t s = 1; s < n; ++s) {
                MoveSlot(block, textures, s + k - 1, s);
            }
            for (std::uint32_t s = n; s < n + k - 1 && s < textures.size(); ++s) {
                textures[s].reset();
            }
            block.currentSlot = k > 100 ? 0 : kNoCompositeSlot - static_cast<std::int32_t>(k);
            p = 1 - p;
            chunked = true;
            // The through-current texture is written by the first pass alone, so the passes after
            // it use the program with one target.
            program = Program(hub, kShortMerge);
        }
        block.inputCount = static_cast<std::int32_t>(n);
        block.finalOutput = finalOnEntry;
    }
    if (wantThroughCurrent && !chunked) {
        pass.Targets({target.get(), throughCurrentTexture.get()});
    } else {
        pass.Targets({target.get()});
    }
    pass.Inputs(textures, 0, n);
    FillShared(page, block);
    pass.Draw(program, buffer, block, dirtyRect, page.width, page.height, &quadVertexBuffer);
    pass.End(std::max(n, k));
}

void LayerCompositor::CompositeWithShortPasses(const CompositePage& page, bool rebuild,
                                               bool wantThroughCurrent, CompositeConstants& block,
                                               Textures& textures,
                                               const std::shared_ptr<GPUTexture2D>& target,
                                               GPUContext& context) {
    if (rebuild) {
        // The cast needs a real slot. CachedRoute ensures it by switching rebuild off when no
        // layer below contributes.
        const auto b = static_cast<std::uint32_t>(block.lastBelowSlot);
        if (!belowCacheTexture) {
            belowCacheTexture = MakePageTexture(page);
        }
        MergeInputsInChunks(page, b + 1, block, 0, textures, belowCacheTexture, context, false,
                            *finalMergeConstants, finalMergeConstantBuffer);
        SetSlot(block, textures, 0, belowCacheTexture, 0, 1.0f);
        FillShared(page, block);
        const auto count = static_cast<std::uint32_t>(block.inputCount);
        // Slots 0 to b have become one, so the rest move down by b. With 8 inputs and b = 3, slots
        // 4 to 7 go to 1 to 4, the count falls to 5, slots 5 to 7 are emptied, and a current slot
        // of 4 becomes 1.
        for (std::uint32_t s = b + 1; s < count; ++s) {
            MoveSlot(block, textures, s, s - b);
        }
        for (std::uint32_t s = count - b; s < count; ++s) {
            textures[s].reset();
        }
        block.inputCount = static_cast<std::int32_t>(count - b);
        // A slot number up to 31 moves with its input; a larger value is left as it is.
        if (block.currentSlot <= 31) {
            block.currentSlot -= static_cast<std::int32_t>(b);
        }
        block.lastBelowSlot = 0;
    }
    CompositeInputsInChunks(page, wantThroughCurrent, block, textures, target, context);
}

void LayerCompositor::CompositeInOnePass(const CompositePage& page, bool rebuild, bool wantThroughCurrent,
                                         CompositeConstants& block, const Textures& textures,
                                         const std::shared_ptr<GPUTexture2D>& target, GPUContext& context) {
    GPUResources& hub = *page.gpuResources;
    Pass pass{hub, context, lastComposite, *this};
    pass.Begin();
    const auto n = static_cast<std::uint32_t>(block.inputCount);
    // A pass that rebuilds the below cache takes one input fewer on the short programs.
    const std::uint32_t shortLimit = rebuild ? kShortRebuildInputs : kShortProgramInputs;
    // A stack of 17 fits the short program when the below cache is kept, but goes to the long one
    // when the pass also rebuilds it.
    const bool fitsShort = n <= std::min(shortLimit, InputLimit(hub));
    std::size_t role = 0;
    // The four cases differ in what is written beside the composite. The order of the targets
    // matters, because each program output goes to the target at its position: the composite
    // first, then the through-current texture, then the below cache.
    if (!rebuild && !wantThroughCurrent) {
        pass.Targets({target.get()});
        block.finalOutputValue = static_cast<float>(block.finalOutput);
        role = fitsShort ? kShortMerge : kLongMerge;
    } else if (rebuild && !wantThroughCurrent) {
        pass.Targets({target.get(), belowCacheTexture.get()});
        // The two-target program is borrowed to fill the below cache. The last layer below stands
        // in as the current one, so the second output holds the stack up to that layer.
        block.currentSlot = block.lastBelowSlot;
        block.finalOutputValue = 0.0f;
        role = fitsShort ? kShortStack : kLongStack;
    } else if (!rebuild) {
        pass.Targets({target.get(), throughCurrentTexture.get()});
        block.finalOutputValue = static_cast<float>(block.finalOutput);
        role = fitsShort ? kShortStack : kLongStack;
    } else {
        pass.Targets({target.get(), throughCurrentTexture.get(), belowCacheTexture.get()});
        block.finalOutputValue = static_cast<float>(block.finalOutput);
        role = fitsShort ? kShortUpdateBelow : kLongUpdateBelow;
    }
    pass.Inputs(textures, 0, n);
    FillShared(page, block);
    block.reserved376 = {};
    block.reserved488 = {};
    pass.Draw(Program(hub, role), *EnsureBuffer(page, compositeConstantBuffer), block, dirtyRect, page.width,
              page.height, &quadVertexBuffer);
    pass.End(n);
}

void LayerCompositor::CompositeLayersInto(const CompositePage& page,
                                          std::span<const CompositeLayerInput> layers,
                                          const std::shared_ptr<GPUTexture2D>& target,
                                          const std::shared_ptr<GPUContext>& context, LongRect rect) {
    rect = Clip(rect, page.width, page.height);
    if (rect.IsEmpty() || !target || !context || !page.gpuResources) {
        return;
    }
    GPUResources& hub = *page.gpuResources;
    RenderTargetStateSaver saver(*context);
    lastComposite = {};
    Textures textures{};
    CompositeConstants& block = *chunkConstants;
    std::uint32_t count = 0;
    for (const CompositeLayerInput& layer : layers) {
        // Slots are counted apart from layers, so skipped layers leave no gap. The gathering uses
        // the chunk block; the caches and the dirty areas of the page composite are not touched by
        // this merge.
        if (layer.visible && layer.opacity != 0.0f && count < kCompositeBlockInputs) {
            SetSlot(block, textures, count++, InputTexture(layer), static_cast<std::int32_t>(layer.mode),
                    layer.opacity);
        }
    }
    if (hub.Readiness().Is(GPUReadyFlag::MultiLayerCompositingEnabled)) {
        // Reserves three pages of memory, where the cached route reserves four.
        if (UseShortPasses(page, count, 3)) {
            MergeInputsInChunks(page, count, block, 0, textures, target, *context, false,
                                *finalMergeConstants, finalMergeConstantBuffer);
        } else {
            Pass pass{hub, *context, lastComposite, *this};
            pass.Begin();
            block.width = page.width;
            block.height = page.height;
            FillShared(page, block);
            block.finalOutput = 0;
            block.currentSlot = kNoCompositeSlot;
            block.lastBelowSlot = 0;
            block.inputCount = static_cast<std::int32_t>(count);
            block.reserved376 = {};
            block.finalOutputValue = 0.0f;
            block.reserved488 = {};
            pass.Targets({target.get()});
            pass.Inputs(textures, 0, count);
            pass.Draw(Program(hub, count <= kShortRebuildInputs ? kShortMerge : kLongMerge),
                      *EnsureBuffer(page, chunkConstantBuffer), block, rect, target->Width(),
                      target->Height(), nullptr);
            pass.End(count);
        }
    } else {
        // The per-layer passes read their modes and opacities from the main block.
        *compositeConstants = block;
        // Passing true selects the chunk buffer and temporary vertices, and keeps the final-output
        // flag at 0 in every pass.
        DirectRoute(page, count, textures, target, *context, true, rect);
    }
    // Merges leave straight pixels (final-output flag 0): the layer they go into keeps them so.
    target->SetPixelsPremultiplied(false);
}

}  // namespace tamborelle
