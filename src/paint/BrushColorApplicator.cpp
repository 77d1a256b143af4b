/*
 * Paints a colour brush stroke: pointer samples become dabs, dabs become GPU batches, and the
 * batches are composited into a layer or a bare texture. The factories bind the preset and attach
 * the destination; CreateStrokeGPUResources then has Configure settle wetness, paper, mask and
 * shaders before renderer_ and buffer_ are set up from those choices. While painting, ComputeDab
 * asks generator_ for a dab and adds its copies to a batch, QueueDabBatch saves the tiles beneath
 * it, FlushDabBatch draws, and CompositeStroke merges the pending region. Notifiers holding weak
 * references carry palette and symmetry changes into the running stroke, and are taken off when it
 * ends, is cancelled or is destroyed.
 */
#include "paint/BrushColorApplicator.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "core/color/ColorPalette.h"
#include "core/geometry/PointGeometry.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "layers/CompositeConstants.h"
#include "paint/DabArithmetic.h"
#include "paint/JitterProvider.h"
#include "paint/StrokeTexturePool.h"

namespace tamborelle {

namespace {

// Configure compares the live parameter with this: a stroke whose opacity may change while it is
// drawn must keep its own buffer instead of painting directly.
constexpr std::int32_t kLiveStrokeOpacity = 6;

// How a dab target stores a channel (DabTargetConstants::storeSteps), or
// nothing for a store whose rounding a pass does not copy.
std::optional<std::int32_t> StoreSteps(GPUPixelFormat format) {
    using enum GPUPixelFormat;
    // A positive result is the number of steps between 0 and 1: in an 8-bit channel 0.5 falls at
    // 127.5 steps and has to be rounded. Half floats give -1 and full floats 0. The caller also
    // turns "nothing" into 0, so storeKnown is what tells an unknown store from a full float one.
    switch (format) {
        case BGRA8:
        case RGBA8:
        case Alpha8:
        case R8:
        case RG8:
            return 255;
        case RGBA16:
        case R16:
        case RG16:
            return 65535;
        case RGBAHalf:
        case RHalf:
        case RGHalf:
            return -1;
        case RGBAFloat:
        case RFloat:
        case RGFloat:
            return 0;
        default:
            return std::nullopt;
    }
}

// The composites that share their file name with the layer fills are drawn
// with the family member of the same arithmetic: the stroke buffer carries the
// stroke's colour, so colour-over is over, and erase without a shape is erase
// with an inactive shape.
std::string_view StrokeCompositeFile(std::string_view chosen) {
    if (chosen == "BlendColorOverDX10.cso") {
        return "BlendOverDX10.cso";
    }
    if (chosen == "BlendSrcAtopDX10.cso") {
        return "BlendAtopDX10.cso";
    }
    if (chosen == "EraseAlphaDX10.cso") {
        return "EraseAlphaWShapeDX10.cso";
    }
    return chosen;
}

}  // namespace

BrushColorApplicator::BrushColorApplicator() = default;

// Covers a stroke dropped without an end or a cancel. After either of those it finds nothing
// registered and does nothing.
BrushColorApplicator::~BrushColorApplicator() {
    UnregisterNotifiers();
}

// Recolours the running stroke. Changes without a source, without a well, or sent by this notifier
// itself are ignored, and an erasing stroke keeps its colour.
void BrushColorApplicatorNotifier::ColorChanged(ColorChangeNotificationParticipant* source,
                                                const std::shared_ptr<ColorWell>& well, std::int32_t) {
    if (source == nullptr || source == this || !well) {
        return;
    }
    // The weak reference lets the palette hold the notifier without keeping the applicator alive;
    // the locked one keeps it alive for the length of this call.
    const std::shared_ptr<BrushColorApplicator> applicator = applicator_.lock();
    if (applicator && applicator->generator_.Options().viewer && !applicator->generator_.Options().erase) {
        applicator->generator_.TakeWellColor(well->GetColor());
    }
}

// Follows the viewer's symmetry through the same weak reference. Erasing strokes are not excluded
// here, because the positions of the copies matter to them too.
void BrushSymmetryApplicatorNotifier::SymmetryTransformChanged(
    SymmetryTransformChangeNotificationParticipant*, const SymmetryParams& params, std::int32_t) {
    const std::shared_ptr<BrushColorApplicator> applicator = applicator_.lock();
    if (applicator && applicator->generator_.Options().viewer) {
        applicator->MoveSymmetry(params);
    }
}

// Does nothing without a viewer. It also refreshes the mirroring, so it has to run before the
// first dab is generated.
void BrushColorApplicator::RegisterNotifiers() {
    BrushApplicatorOptions& options = generator_.Options();
    ApplicatorViewerLink* viewer = options.viewer.get();
    if (!viewer) {
        return;
    }
    // A second BeginStroke without an end would otherwise add the same notifiers twice.
    UnregisterNotifiers();
    if (colorNotifier_) {
        // Remembered so that removal goes to this palette.
        notifiedPalette_ = viewer->Palette();
        if (notifiedPalette_) {
            notifiedPalette_->AddColorParticipantToAllWells(colorNotifier_);
        }
    }
    if (symmetryNotifier_) {
        viewer->AddSymmetryParamsParticipant(symmetryNotifier_);
        symmetryNotified_ = true;
    }
    options.canvasMirrored = viewer->MainCanvasViewMirrored();
}

// The wells of the palette the notifier was given to: the viewer may have
// changed palettes since.
void BrushColorApplicator::UnregisterNotifiers() {
    // Safe to call repeatedly: the palette pointer and symmetryNotified_ are cleared as each
    // registration is undone.
    if (notifiedPalette_) {
        for (std::size_t i = 0; i < notifiedPalette_->GetWellCount(); ++i) {
            notifiedPalette_->GetWell(i)->RemoveColorParticipant(colorNotifier_);
        }
        notifiedPalette_.reset();
    }
    const BrushApplicatorOptions& options = generator_.Options();
    if (symmetryNotified_ && options.viewer) {
        options.viewer->RemoveSymmetryParamsParticipant(symmetryNotifier_.get());
    }
    symmetryNotified_ = false;
}

// Registration comes first because the base call lays the first dab, which needs the current
// mirroring.
bool BrushColorApplicator::BeginStroke(const PointerSample& sample) {
    RegisterNotifiers();
    return BasePaintApplicator::BeginStroke(sample);
}

// Notifiers go first, so a palette or symmetry change can no longer alter the closing dabs that
// the base call draws.
bool BrushColorApplicator::EndStroke(const PointerSample& sample) {
    UnregisterNotifiers();
    return BasePaintApplicator::EndStroke(sample);
}

bool BrushColorApplicator::CancelStroke(bool keepPaint) {
    UnregisterNotifiers();
    return BasePaintApplicator::CancelStroke(keepPaint);
}

// The order matters: the page is used before it is moved into AttachPage, and symmetry is set up
// before HasCopies decides whether a symmetry notifier is worth making.
std::shared_ptr<BrushColorApplicator> BrushColorApplicator::MakeForPage(
    std::shared_ptr<StrokePageLink> page, std::shared_ptr<PaintSpec> spec, std::shared_ptr<GPUResources> hub,
    std::shared_ptr<GPUContext> context, std::shared_ptr<JitterProvider> jitter,
    const BrushApplicatorOptions& options, ToolType tool) {
    auto applicator = std::make_shared<BrushColorApplicator>();
    applicator->generator_.Bind(std::move(spec), std::move(jitter));
    applicator->generator_.Options() = options;
    applicator->paperSource_ = options.paper;
    applicator->generator_.SetLiveParameter(options.liveParameter);
    if (options.erase && page) {
        // Erasing can leave transparent pixels, so the layer may no longer count as opaque.
        page->ClearLayerOpaqueFlag();
    }
    applicator->AttachPage(tool, std::move(page), std::move(hub), std::move(context));
    if (options.symmetry.enabled != 0) {
        applicator->SetUpSymmetry(options.symmetry);
    }
    if (options.viewer) {
        // Made here and not in the constructor, because a weak reference needs the shared pointer
        // that owns the applicator to exist already.
        applicator->colorNotifier_ = std::make_shared<BrushColorApplicatorNotifier>(applicator);
        if (applicator->Symmetry().HasCopies()) {
            applicator->symmetryNotifier_ = std::make_shared<BrushSymmetryApplicatorNotifier>(applicator);
        }
    }
    return applicator;
}

std::shared_ptr<BrushColorApplicator> BrushColorApplicator::MakeForTarget(
    std::shared_ptr<GPUTexture2D> target, std::shared_ptr<PaintSpec> spec, std::shared_ptr<GPUResources> hub,
    std::shared_ptr<GPUContext> context, std::shared_ptr<JitterProvider> jitter, ToolType tool,
    bool sizeVariationsOff, bool opacityVariationsOff, const SymmetryParams& symmetry,
    std::shared_ptr<PaperTexture> paper) {
    auto applicator = std::make_shared<BrushColorApplicator>();
    applicator->generator_.Bind(std::move(spec), std::move(jitter));
    // Speed and slowness dynamics are off, as this form gets a ready list of samples and no live
    // pen.
    applicator->generator_.Options().snapping = true;
    applicator->paperSource_ = std::move(paper);
    applicator->generator_.Options().sizeVariationsOff = sizeVariationsOff;
    applicator->generator_.Options().opacityVariationsOff = opacityVariationsOff;
    // A preview is never adjusted live: no parameter, so extents and targets
    // are those of the preset itself.
    applicator->generator_.SetLiveParameter(kLiveParameterNone);
    applicator->AttachTarget(tool, std::move(target), std::move(hub), std::move(context));
    if (symmetry.enabled != 0) {
        applicator->SetUpSymmetry(symmetry);
    }
    // Builds the GPU resources up front, once preset, target and symmetry are in place; the same
    // call in RenderWholeStroke then finds them ready.
    applicator->PrepareStroke();
    return applicator;
}

// Settles the stroke's choices in dependency order: the tip, paper and mask are bound before
// ChooseShaders reads them, and direct_ is worked out last because it depends on nearly all the
// others.
void BrushColorApplicator::Configure() {
    const PaintSpec& spec = *generator_.Spec();
    const PaintSpecParameters& params = spec.Params();
    const BrushShapeParameters& shape = spec.Shape()->Params();
    const BrushApplicatorOptions& options = generator_.Options();
    const ToolType tool = GetToolType();
    wet_ = false;
    if (tool == ToolType::Brush || tool == ToolType::Chalk) {
        // Brush and chalk are wet unless one of the two values is exactly 1: bleed 0.4 with
        // resaturation 0.2 is wet, bleed 1 with resaturation 0.2 is dry.
        wet_ = !(params.Bleed == 1.0f || params.Resaturation == 1.0f);
    } else if (tool == ToolType::Blender) {
        wet_ = true;
    }
    // This is a first answer. ChooseShaders reads it and sets it back to true when the dabs
    // accumulate as a mask.
    perStroke_ = true;
    if (wet_) {
        perStroke_ = false;
    }
    // The comparison relies on the numeric order of ToolType: renumbering the tools changes which
    // of them can apply their mode per tip.
    if (static_cast<std::int32_t>(tool) > 2 && tool != ToolType::Chalk && params.ApplyModePerTip) {
        perStroke_ = false;
    }
    generator_.BeginStroke(wet_);
    SetDabSpacing({shape.Spacing, shape.MinSpacing, shape.Diameter});
    renderer_.SetHub(Hub(), PendingGPUWork());
    buffer_.SetHub(Hub(), PendingGPUWork());
    renderer_.BindTipImage(spec);
    // A tip that is not round and turns with the stroke waits for the
    // stroke's first movement before laying its first dab.
    const bool roundnessVaries =
        params.RoundnessVariesWithPressure || params.RoundnessVariesWithStylusSpeed ||
        params.RoundnessVariesWithStylusSlowness || params.RoundnessVariesWithFingerSpeed ||
        params.RoundnessVariesWithFingerSlowness || params.RoundnessVariesWithMouseSpeed ||
        params.RoundnessVariesWithMouseSlowness || params.RoundnessVariesWithBarrelPressure;
    const bool notRound = renderer_.HasTipImage() || shape.Roundness != 1.0f || roundnessVaries;
    const bool turns = params.AngleVariesWithDirection || params.AngleUseFirstVariation ||
                       (params.Scatter != 0.0f && params.ScatterPerpend);
    // Both conditions are needed. A plain round tip looks the same at every angle, so it lays its
    // first dab at once even if the preset turns it with the direction.
    SetOrientationFollowsDirection(notRound && turns);
    renderer_.BindPaper(params, paperSource_);
    BuildMaskShape();
    ChooseShaders();
    // A stroke whose dabs do not read the paper (the preset applies it to the
    // whole stroke, or its dab shader has no paper form) applies it at the
    // composite; one that dropped its paper has none at all.
    compositePaper_.reset();
    // Taken before DropPaper below, which makes the renderer let go of its paper.
    if (renderer_.Paper() && !choice_.dabPaper && !choice_.dropPaper) {
        compositePaper_ = renderer_.Paper();
    }
    if (!choice_.dabPaper) {
        renderer_.DropPaper();
    }
    // Told to the generator after ChooseShaders and DropPaper, since both can take the tip image
    // or the paper away again.
    generator_.SetTip({renderer_.HasTipImage(), renderer_.TipPixelSize(), renderer_.TipMipLimit(),
                       renderer_.Paper() != nullptr});
    // Direct strokes paint into the layer without a separate stroke buffer, which leaves no later
    // step to apply opacity, erasing, paper, selection or mask. One such need is enough to rule it
    // out: a stroke opacity of 0.8 makes this false.
    direct_ = !perStroke_ && params.StrokeOpacity == 1.0f &&
              generator_.LiveParameter() != kLiveStrokeOpacity && !options.preserveTransparency &&
              !choice_.erase && !compositePaper_ && !SelectionActive() && !maskShape_;
}

// Builds a variant of a dab shader by putting defines into its source. Returns null for an empty
// name, without a D3D device, or when the edited shader does not load, and the renderer is then
// given no max-blend shader.
std::shared_ptr<GPUPixelShader> BrushColorApplicator::MaxBlendForm(std::string_view file) const {
    const std::shared_ptr<GPUResources>& hub = Hub();
    if (file.empty() || !hub->Device().D3DDevice()) {
        return nullptr;
    }
    const std::string name(file);
    // One quad a dab, as many batches a draw as the renderer gives it.
    const std::string defines = "#define DAB_MAX_BLEND\n#define DAB_ONE_PER_QUAD\n#define DAB_BATCHES " +
                                std::to_string(DabRenderer::QuadBatchesPerDraw(hub->Device())) + "\n";
    // Kept under the file name with " max" appended, so the variant does not collide with the
    // plain shader of that name.
    return StrokeTexturePool::Shared().KeptShader(name + " max", hub, [&hub, &name, &defines] {
        const std::shared_ptr<GPUPixelShader> built = GPUPixelShader::MakeFromEditedFile(
            hub->Device(), hub->ShaderFileLoader(), name, name, [&defines](std::string& source) {
                // After the #version line, which must stay first.
                const std::size_t line = source.find('\n');
                // For a source starting "#version 450" the line break is at index 12 and the
                // defines go in at 13. A source without a line break gets them at its end.
                source.insert(line == std::string::npos ? source.size() : line + 1, defines);
            });
        return built->IsLoaded() ? built : nullptr;
    });
}

// Cleared first, so a hidden mask or a failed build leaves no shape behind and the stroke is
// painted unmasked.
void BrushColorApplicator::BuildMaskShape() {
    maskShape_.reset();
    const BrushApplicatorOptions& options = generator_.Options();
    if (!options.mask.visible || !LayerTexture()) {
        return;
    }
    ShapeOverlayGeometry block;
    bool dirty = false;
    const std::array<double, 2> size{static_cast<double>(LayerTexture()->Width()),
                                     static_cast<double>(LayerTexture()->Height())};
    // A damaged record masks by its nearest sound form, never by NaNs.
    FrisketParams mask = options.mask;
    // The limit is the layer's longer side: 3000 for a layer of 3000 by 2000.
    mask.Clamp(static_cast<float>(std::max(size[0], size[1])), "BrushColorApplicator mask");
    if (mask.BuildShapeGeometry(options.symmetry, block, block, size, TARGBColor(1.0f, 1.0f, 0.0f, 0.0f),
                                dirty, false)) {
        maskShape_ = block;
    }
}

// Chooses the dab and composite shaders, then steps down when one is not available: wet falls back
// to dry, and a missing dry shader to mask accumulation. Each fallback must update choice_ as well
// as the shader, because later steps read the flags in choice_.
void BrushColorApplicator::ChooseShaders() {
    const PaintSpecParameters& params = generator_.Spec()->Params();
    const BrushApplicatorOptions& options = generator_.Options();
    PaintingShaderInputs in;
    in.mode = params.Mode;
    in.paperPerDab = renderer_.Paper() != nullptr && params.PaperEnabled;
    in.applyPerStroke = perStroke_;
    in.tip = renderer_.HasTipImage() ? DabTipKind::Image : DabTipKind::Gaussian;
    in.wet = wet_;
    in.tool = GetToolType();
    in.preserveTransparency = options.preserveTransparency;
    in.erase = options.erase;
    in.maskShape = maskShape_.has_value();
    in.texturedBlenderLoaded = Hub()->BasicPixelShader("GaussTexturedBlenderNornalDX10.cso") != nullptr;
    choice_ = ChoosePaintingShaders(in);
    // A null shader means this device cannot supply the one chosen, and starts the fallbacks
    // below.
    std::shared_ptr<GPUPixelShader> dabShader = Hub()->BasicPixelShader(choice_.dabShader);
    // Without its pickup shader a wet stroke lays its colour as a dry one.
    if (!dabShader && wet_) {
        wet_ = false;
        in.wet = false;
        choice_ = ChoosePaintingShaders(in);
        dabShader = Hub()->BasicPixelShader(choice_.dabShader);
    }
    // Erasing takes coverage only; and a stroke whose dab shader is missing
    // paints its mask, which every device has.
    if (!dabShader || options.erase) {
        choice_.dab = DabShaderFamily::MaskAccumulate;
        choice_.dabShader = DabShaderName(DabShaderFamily::MaskAccumulate, in.tip, choice_.dabPaper);
        // Last step down: if the mask shader for this tip and paper is missing too, both are given
        // up together. An image tip on paper becomes a plain Gaussian, and the renderer drops its
        // tip texture to match that shader.
        if (!Hub()->BasicPixelShader(choice_.dabShader)) {
            choice_.dabPaper = false;
            in.tip = DabTipKind::Gaussian;
            renderer_.DropTipTexture();
            choice_.dabShader = DabShaderName(DabShaderFamily::MaskAccumulate, in.tip, false);
        }
        // The mask path takes the colour as it is, so AddDabToBatch must not convert it to
        // density.
        choice_.colorToDensity = false;
        // An erasing stroke keeps the erase composite already chosen; replacing it with Over would
        // lay paint down.
        if (!choice_.erase) {
            choice_.composite = CompositeShaderFamily::Over;
            choice_.compositeShader = CompositeShaderName(
                CompositeShaderFamily::Over, options.preserveTransparency, maskShape_.has_value());
        }
        dabShader = Hub()->BasicPixelShader(choice_.dabShader);
    }
    // The mask accumulates in a cleared stroke buffer and is composited over.
    if (choice_.dab == DabShaderFamily::MaskAccumulate) {
        // Configure works out direct_ after this, so a mask stroke cannot end up painting straight
        // into the layer.
        perStroke_ = true;
    }
    renderer_.SetShader(std::move(dabShader));
    // Only the mask family gets a max-blend variant; the others are given null.
    renderer_.SetMaxBlendShader(
        choice_.dab == DabShaderFamily::MaskAccumulate ? MaxBlendForm(choice_.dabShader) : nullptr);
    compositeShader_ = Hub()->BasicPixelShader(StrokeCompositeFile(choice_.compositeShader));
}

// Runs under the GPU mutex that PrepareStroke holds, which is why it may use the immediate
// context. Without a preset, layer or device it creates nothing.
void BrushColorApplicator::CreateStrokeGPUResources() {
    if (!generator_.Spec() || !LayerTexture() || !Hub() || !Hub()->Device().DeviceObjects()) {
        return;
    }
    Configure();
    GPUContext& immediate = *Hub()->Device().ImmediateContext();
    const GPUTexture2D& layer = *LayerTexture();
    const GPUPixelFormat format = layer.Format();
    const PaintSpec& spec = *generator_.Spec();

    DabRendererSetup setup;
    setup.width = layer.Width();
    setup.height = layer.Height();
    setup.intermediateFormat = StrokeBufferFormat(format);
    setup.colorSpace = layer.ColorSpace();
    setup.maxChannelValue = CompositeValueRange(format);
    // Rounding has to match the texture the dabs really land in: the layer itself for a direct
    // stroke, the intermediate buffer otherwise.
    const std::optional<std::int32_t> steps = StoreSteps(direct_ ? format : setup.intermediateFormat);
    setup.storeSteps = steps.value_or(0);
    setup.storeKnown = steps.has_value();
    setup.wet = wet_;
    setup.family = choice_.dab;
    setup.tipProfile = spec.Shape()->Params().TipProfile;
    setup.tool = GetToolType();
    const std::int32_t extent = generator_.ComputeExtent(wet_);
    if (wet_) {
        // Capped at 4096: an extent of 5200 gives a pickup size of 4096, one of 300 stays 300.
        setup.pickupSize = std::min(extent, 4096);
    }
    renderer_.Begin(setup, spec, immediate);

    StrokeCompositeSetup composite;
    composite.strokeColor = generator_.StrokeColor();
    composite.strokeOpacity = spec.Params().StrokeOpacity;
    composite.blendCode = StrokeBlendCodeForMode(spec.Params().Mode);
    composite.maxChannelValue = setup.maxChannelValue;
    // Drawn once, so the whole stroke shares one random value; without a jitter provider it is 0.
    composite.strokeRandom = generator_.Jitter() ? static_cast<float>(generator_.Jitter()->NextUnit()) : 0.0f;
    composite.paper = compositePaper_;
    composite.paperBlock = renderer_.PaperBlock();
    composite.penetration = spec.Params().Penetration;
    composite.shader = compositeShader_;
    composite.maskShape = maskShape_;
    composite.keepsClearPixels = choice_.erase || choice_.composite == CompositeShaderFamily::Over ||
                                 choice_.composite == CompositeShaderFamily::ColorOver;
    buffer_.Create(layer, direct_, perStroke_, composite, immediate);
    // Must follow Create, since tracking starts only if the buffer has a snapshot.
    BeginTileTracking();
}

// Starts a fresh count and snapshot tracking. It is called at creation and again by
// RenderWholeStroke, so one set of resources can serve several renderings.
void BrushColorApplicator::BeginTileTracking() {
    if (!LayerTexture() || !buffer_.HasSnapshot()) {
        return;
    }
    renderer_.RestartCounts();
    buffer_.BeginTracking(*LayerTexture(), generator_.StrokeColor(), *Hub()->Device().ImmediateContext());
}

void BrushColorApplicator::ReleaseStrokeGPUResources() {
    buffer_.Release();
    renderer_.Release();
    compositePaper_.reset();
}

// The buffer decides between its own texture and the layer passed in. A null result makes
// BeginStroke return false.
std::shared_ptr<GPUTexture2D> BrushColorApplicator::GetStrokeTarget() {
    return buffer_.Target(LayerTexture());
}

// The destination copy is passed as a function, so it is made when a pass asks for it and not for
// each target. The function captures this and must not outlive the applicator.
DabPassTarget BrushColorApplicator::PassTarget() {
    return {Context().get(), GetStrokeTarget(), [this] { return buffer_.DestinationCopy(); },
            generator_.StrokeColor()};
}

// Turns one sample into one generated dab and adds its symmetric copies. A culled dab has a count
// of 0, so the loop adds nothing, yet the tip has already been recorded for the spacing.
void BrushColorApplicator::ComputeDab(const PointerSample& sample, DirtyRegion& out, bool /*continuing*/) {
    if (!generator_.Spec() || !generator_.Spec()->Shape() || !GetStrokeTarget()) {
        return;
    }
    DabStrokeState stroke;
    stroke.tool = GetToolType();
    stroke.firstDirectionKnown = FirstDirectionKnown();
    stroke.initialDirection = InitialDirection();
    stroke.currentDirection = CurrentDirection();
    stroke.symmetry = &Symmetry();
    const GeneratedDab dab = generator_.Next(sample, stroke);
    // The spacing follows every dab, drawn or culled.
    RecordDabTip(dab.tipSize, static_cast<float>(static_cast<double>(dab.angle) * kRadiansPerDegree),
                 dab.dab.roundness);
    for (int i = 0; i < dab.count; ++i) {
        AddDabToBatch(i, dab, out);
    }
}

void BrushColorApplicator::AddDabToBatch(int copyIndex, const GeneratedDab& dab, DirtyRegion& out) {
    // Room is made before adding, so the dab always goes into a batch that can take it.
    if (renderer_.IsBatchFull()) {
        QueueDabBatch();
    }
    std::array<float, 4> color = dab.color;
    if (choice_.colorToDensity) {
        // Three channels are converted; the fourth, alpha, stays as it is.
        for (std::size_t c = 0; c < 3; ++c) {
            color[c] = OpticalDensity(color[c]);
        }
    }
    const GeneratedDab::Placement& placement = dab.placements[static_cast<std::size_t>(copyIndex)];
    // Copied because each symmetric copy has its own angle while the other flip values are shared.
    DabFlipRecord flip = dab.flip;
    flip.angle = placement.angle;
    // A true result asks for the batch to be queued at once instead of waiting until it is full.
    if (renderer_.Add(copyIndex, placement.position, dab.dab, flip, color, dab.tiltShaded, out,
                      TouchedTilesForUndo())) {
        QueueDabBatch();
    }
}

// Closes the current batch. Its count and rectangles are read, and the layer's tiles saved, before
// Queue takes it over; a backup made after drawing would hold the new paint, and a cancel could
// not bring the old pixels back.
void BrushColorApplicator::QueueDabBatch() {
    if (renderer_.IsBatchEmpty()) {
        return;
    }
    AddDrawnDabs(renderer_.BatchCount());
    // Each copy's own rectangle: the tiles between symmetric copies stay
    // unsaved, and a mask's composite leaves them out.
    for (const LongRect& rect : renderer_.BatchRects()) {
        if (!rect.IsEmpty()) {
            buffer_.BackUpTiles(rect, LayerTexture(), *Context());
        }
    }
    renderer_.Queue(PassTarget());
}

// The partly filled batch is queued first, or the last dabs would be missing from this draw.
void BrushColorApplicator::FlushDabBatch() {
    QueueDabBatch();
    renderer_.DrawQueued(PassTarget());
}

// With nothing pending it leaves out as it was and touches no pixels, so a repeated flush does not
// composite the same area twice.
void BrushColorApplicator::CompositeStroke(DirtyRegion& out) {
    if (!TakePendingRegion(out)) {
        return;
    }
    buffer_.Composite(out, LayerTexture(), Selection(), *Context());
}

// Puts the saved tiles back and returns the rectangle they cover, which CancelStroke flushes so
// that the view shows the restored layer. Without a layer the rectangle is empty.
DoubleRect BrushColorApplicator::RestoreLayerFromSnapshot() {
    if (!LayerTexture()) {
        return {};
    }
    return buffer_.Restore(LayerTexture(), *Context());
}

}  // namespace tamborelle
