/*
 * Paints one stroke on a layer with the GPU: each dab the stroke geometry places is given its
 * size, angle, colour and texture, gathered into a batch and drawn by a pixel shader. Dabs go
 * straight to the layer or into a stroke buffer, which `CompositeStroke` lays over the layer as it
 * was before the stroke. `CreateStrokeGPUResources` has to run before the first dab, because its
 * call to `Configure` settles the mode flags that later steps branch on. A dab then passes from
 * `ComputeDab` through `AddDabToBatch` and `QueueDabBatch` to `DrawQueuedBatches`, or to
 * `DrawWetDab` when the stroke is wet. Tiles are copied to `snapshot_` before paint reaches them,
 * which both the composite and `RestoreLayerFromSnapshot` rely on.
 */
#include "tools/BrushColorApplicator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaintSpec.h"
#include "brushes/PaperTexture.h"
#include "core/color/ColorConversions.h"
#include "core/color/ColorPalette.h"
#include "core/geometry/PointGeometry.h"
#include "core/image/LongPoint.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureDrawState.h"
#include "layers/CompositeConstants.h"
#include "tools/DabArithmetic.h"
#include "tools/JitterProvider.h"
#include "tools/SymmetricDabCopies.h"

namespace tamborelle {

namespace {

// The live parameter number that rules out direct painting in `Configure`: opacity is applied at
// the composite, so it can only change under way while the stroke is kept apart from the layer.
constexpr std::int32_t kLiveStrokeOpacity = 6;

DoubleRect ToDouble(const LongRect& r) {
    return {static_cast<double>(r.left), static_cast<double>(r.top), static_cast<double>(r.right),
            static_cast<double>(r.bottom)};
}

// A rectangle wholly outside comes back inverted rather than zeroed: left 300, right 400 at width
// 256 gives left 300, right 256. Callers must test `IsEmpty` before using the result.
LongRect ClipTo(const LongRect& r, std::int32_t width, std::int32_t height) {
    return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width), std::min(r.bottom, height)};
}

// Rounds outward, so a partly covered pixel is kept: {1.2, 3.0, 4.1, 5.0} becomes {1, 3, 5, 5}.
LongRect ToLong(const DoubleRect& r) {
    return {static_cast<std::int32_t>(std::floor(r.left)), static_cast<std::int32_t>(std::floor(r.top)),
            static_cast<std::int32_t>(std::ceil(r.right)), static_cast<std::int32_t>(std::ceil(r.bottom))};
}

// The stroke buffer's format: the layer's float or 16-bit depth, or 16 bits.
GPUPixelFormat IntermediateFormat(GPUPixelFormat layer) {
    using enum GPUPixelFormat;
    if (layer == RGBAHalf || layer == RHalf || layer == RGHalf) {
        return RGBAHalf;
    }
    // An 8-bit layer thus gets a buffer with 65535 steps per channel, so many faint dabs can add
    // up before the result is rounded to the layer's depth.
    return RGBA16;
}

// How a dab target stores a channel (DabTargetConstants::storeSteps), or
// nothing for a store whose rounding a pass does not copy.
std::optional<std::int32_t> StoreSteps(GPUPixelFormat format) {
    using enum GPUPixelFormat;
    // A positive answer is the largest integer the channel stores, -1 marks a half float and 0 a
    // full float. Batches that share a pass have to see the value the target would have stored
    // between them, so a format without an answer turns joining off in `CreateStrokeGPUResources`.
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

// A batch joins a pass while the pass's rectangles, shaded for every dab in
// it, cost at most this many more dab-pixels than its batches one pass each:
// about what waiting for one more pass costs on the software device, so small
// dabs share passes and large ones, whose shading outweighs the wait, do not.
constexpr double kPassJoinSlack = 8192.0;

double AreaOf(const LongRect& r) {
    // The empty test matters for inverted rectangles, whose two negative sides would multiply to a
    // positive area. The factors are widened first so that the product cannot overflow 32 bits.
    return r.IsEmpty() ? 0.0 : static_cast<double>(r.right - r.left) * static_cast<double>(r.bottom - r.top);
}

bool RectsMeet(const std::array<LongRect, DabBatch::kCopies>& a,
               const std::array<LongRect, DabBatch::kCopies>& b) {
    // Every copy of one batch is tested against every copy of the other, since a mirrored dab can
    // land on another copy's paint. Edges are half-open: a rectangle ending at x = 100 does not
    // meet one starting at 100.
    return std::any_of(a.begin(), a.end(), [&b](const LongRect& x) {
        return std::any_of(b.begin(), b.end(), [&x](const LongRect& y) {
            return !x.IsEmpty() && !y.IsEmpty() && x.left < y.right && y.left < x.right && x.top < y.bottom &&
                   y.top < x.bottom;
        });
    });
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
    // A name without a substitute is handed back as the same view, so it is valid only as long as
    // the caller's characters.
    return chosen;
}

}  // namespace

BrushColorApplicator::BrushColorApplicator() = default;

// Covers a stroke dropped without `EndStroke` or `CancelStroke`. Both calls do nothing the second
// time, so running them after a normal end is harmless.
BrushColorApplicator::~BrushColorApplicator() {
    UnregisterNotifiers();
    ReleaseTipImage();
}

void BrushColorApplicatorNotifier::ColorChanged(ColorChangeNotificationParticipant* source,
                                                const std::shared_ptr<ColorWell>& well, std::int32_t) {
    // A change announced by this notifier itself, or by no known source, is not taken up.
    if (source == nullptr || source == this || !well) {
        return;
    }
    // The notifier holds the applicator weakly, so a palette that still lists it does not keep a
    // finished stroke alive; once the applicator is gone the change is dropped. An erasing stroke
    // ignores colours because it paints white as pure coverage.
    const std::shared_ptr<BrushColorApplicator> applicator = applicator_.lock();
    if (applicator && applicator->options_.viewer && !applicator->options_.erase) {
        applicator->TakeWellColor(well->GetColor());
    }
}

void BrushSymmetryApplicatorNotifier::SymmetryTransformChanged(
    SymmetryTransformChangeNotificationParticipant*, const SymmetryParams& params, std::int32_t) {
    // Unlike a colour change, this also applies to an erasing stroke, whose copies have to follow
    // the mirror lines just the same.
    const std::shared_ptr<BrushColorApplicator> applicator = applicator_.lock();
    if (applicator && applicator->options_.viewer) {
        applicator->MoveSymmetry(params);
    }
}

// The stroke keeps its colour as red, green and blue whatever the mode: the
// modes that lay optical densities convert each dab's colour as it is batched,
// so the new colour takes the same path as a colour the stroke began with.
void BrushColorApplicator::TakeWellColor(const THSLColor& color) {
    // Only the three colour channels are replaced. The fourth keeps what `Configure` put there,
    // which for a wet stroke is `Bleed` and not an opacity.
    const TRGBColor rgb = ConvertHSLToRGB(color.hue, color.saturation, color.lightness);
    strokeColor_[0] = rgb.red;
    strokeColor_[1] = rgb.green;
    strokeColor_[2] = rgb.blue;
    // Without colour jitter `ComputeDab` never writes `dabColor_`, so the new colour would not
    // reach the next dab unless it were set here too.
    dabColor_ = strokeColor_;
}

// Starts listening for colour and symmetry changes. The palette is remembered in
// `notifiedPalette_` so that the same one can be cleared later, and without a viewer nothing is
// registered.
void BrushColorApplicator::RegisterNotifiers() {
    ApplicatorViewerLink* viewer = options_.viewer.get();
    if (!viewer) {
        return;
    }
    // Makes a repeated start harmless: registrations of an earlier call are dropped before new
    // ones are added, so no notifier is listed twice.
    UnregisterNotifiers();
    if (colorNotifier_) {
        notifiedPalette_ = viewer->Palette();
        if (notifiedPalette_) {
            notifiedPalette_->AddColorParticipantToAllWells(colorNotifier_);
        }
    }
    if (symmetryNotifier_) {
        viewer->AddSymmetryParamsParticipant(symmetryNotifier_);
        symmetryNotified_ = true;
    }
    // Read once here, so `PenAngle` uses the same mirroring for all dabs until the next
    // registration, even if the view is flipped in between.
    options_.canvasMirrored = viewer->MainCanvasViewMirrored();
}

// The wells of the palette the notifier was given to: the viewer may have
// changed palettes since.
void BrushColorApplicator::UnregisterNotifiers() {
    // The palette pointer doubles as the flag that there is something to undo. Resetting it, and
    // `symmetryNotified_` below, is what lets this run any number of times.
    if (notifiedPalette_) {
        for (std::size_t i = 0; i < notifiedPalette_->GetWellCount(); ++i) {
            notifiedPalette_->GetWell(i)->RemoveColorParticipant(colorNotifier_);
        }
        notifiedPalette_.reset();
    }
    if (symmetryNotified_ && options_.viewer) {
        options_.viewer->RemoveSymmetryParamsParticipant(symmetryNotifier_.get());
    }
    symmetryNotified_ = false;
}

bool BrushColorApplicator::BeginStroke(const PointerSample& sample) {
    // Registering first brings `canvasMirrored` up to date before a dab of this stroke computes
    // its angle.
    RegisterNotifiers();
    return BasePaintApplicator::BeginStroke(sample);
}

bool BrushColorApplicator::EndStroke(const PointerSample& sample) {
    // From here on colour and symmetry changes no longer arrive, so whatever the base class still
    // does to finish the stroke uses the last values taken.
    UnregisterNotifiers();
    return BasePaintApplicator::EndStroke(sample);
}

bool BrushColorApplicator::CancelStroke(bool keepPaint) {
    UnregisterNotifiers();
    return BasePaintApplicator::CancelStroke(keepPaint);
}

// Builds the applicator for a stroke on a page. The notifiers come last because they need the
// finished shared pointer and the symmetry already set. Unlike `MakeForTarget`, this does not
// itself call `PrepareStroke`.
std::shared_ptr<BrushColorApplicator> BrushColorApplicator::MakeForPage(
    std::shared_ptr<StrokePageLink> page, std::shared_ptr<PaintSpec> spec, std::shared_ptr<GPUResources> hub,
    std::shared_ptr<GPUContext> context, std::shared_ptr<JitterProvider> jitter,
    const BrushApplicatorOptions& options, ToolType tool) {
    auto applicator = std::make_shared<BrushColorApplicator>();
    applicator->spec_ = std::move(spec);
    applicator->jitter_ = std::move(jitter);
    applicator->channels_.Bind(applicator->jitter_);
    applicator->options_ = options;
    applicator->paperSource_ = options.paper;
    applicator->liveParameter_ = options.liveParameter;
    // Erasing can leave transparent pixels, so the layer may no longer count as opaque. This has
    // to come before `AttachPage`, which takes the page pointer away.
    if (options.erase && page) {
        page->ClearLayerOpaqueFlag();
    }
    applicator->AttachPage(tool, std::move(page), std::move(hub), std::move(context));
    if (options.symmetry.enabled != 0) {
        applicator->SetUpSymmetry(options.symmetry);
    }
    if (options.viewer) {
        applicator->colorNotifier_ = std::make_shared<BrushColorApplicatorNotifier>(applicator);
        // Asked after `SetUpSymmetry`, since that is what gives the stroke copies. A stroke
        // without copies gets no symmetry notifier and so does not react if symmetry changes while
        // it is painted.
        if (applicator->Symmetry().HasCopies()) {
            applicator->symmetryNotifier_ = std::make_shared<BrushSymmetryApplicatorNotifier>(applicator);
        }
    }
    return applicator;
}

// Builds the applicator for a bare texture, as a preview needs. No viewer is set, so
// `RegisterNotifiers` returns at once and the stroke keeps its colour and symmetry.
std::shared_ptr<BrushColorApplicator> BrushColorApplicator::MakeForTarget(
    std::shared_ptr<GPUTexture2D> target, std::shared_ptr<PaintSpec> spec, std::shared_ptr<GPUResources> hub,
    std::shared_ptr<GPUContext> context, std::shared_ptr<JitterProvider> jitter, ToolType tool,
    bool sizeVariationsOff, bool opacityVariationsOff, const SymmetryParams& symmetry,
    std::shared_ptr<PaperTexture> paper) {
    auto applicator = std::make_shared<BrushColorApplicator>();
    applicator->spec_ = std::move(spec);
    applicator->jitter_ = std::move(jitter);
    applicator->channels_.Bind(applicator->jitter_);
    applicator->options_.snapping = true;
    applicator->paperSource_ = std::move(paper);
    applicator->options_.sizeVariationsOff = sizeVariationsOff;
    applicator->options_.opacityVariationsOff = opacityVariationsOff;
    // A preview is never adjusted live: no parameter, so extents and targets
    // are those of the preset itself.
    applicator->liveParameter_ = kLiveParameterNone;
    applicator->AttachTarget(tool, std::move(target), std::move(hub), std::move(context));
    if (symmetry.enabled != 0) {
        applicator->SetUpSymmetry(symmetry);
    }
    // Comes last, when the preset, the target and the symmetry the preparation may read are all in
    // place.
    applicator->PrepareStroke();
    return applicator;
}

// Turns the preset into the flags of this stroke. The order counts: the tip image and the paper
// must be bound before `ChooseShaders` asks for them, and that call may still change `wet_`,
// `perStroke_` and the tip, so `direct_` can only be worked out at the end.
void BrushColorApplicator::Configure() {
    const PaintSpec& spec = *spec_;
    const PaintSpecParameters& params = spec.Params();
    const BrushShapeParameters& shape = spec.Shape()->Params();
    const ToolType tool = GetToolType();
    wet_ = false;
    if (tool == ToolType::Brush || tool == ToolType::Chalk) {
        // One of the two at exactly 1 is enough to make the stroke dry. `Bleed` 0.5 with
        // `Resaturation` 0.2 is wet; `Bleed` 1 with any resaturation is dry.
        wet_ = !(params.Bleed == 1.0f || params.Resaturation == 1.0f);
    } else if (tool == ToolType::Blender) {
        wet_ = true;
    }
    // True while the stroke gathers one mask that is blended as a whole; false when each dab is
    // blended with what lies under it. A wet stroke must be the second kind because its dabs read
    // the canvas.
    perStroke_ = true;
    if (wet_) {
        perStroke_ = false;
    }
    // This depends on the numeric order of `ToolType`: the tools numbered 0 to 2, and `Chalk`,
    // ignore `ApplyModePerTip`. Reordering the enumeration would change which tools honour it.
    if (static_cast<std::int32_t>(tool) > 2 && tool != ToolType::Chalk && params.ApplyModePerTip) {
        perStroke_ = false;
    }
    // An eraser needs coverage only, so its colour is plain white and the preset's colour is left
    // out.
    strokeColor_ = options_.erase ? std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}
                                  : std::array<float, 4>{spec.Red(), spec.Green(), spec.Blue(), 1.0f};
    if (wet_) {
        strokeColor_[3] = params.Bleed;
    }
    dabColor_ = strokeColor_;
    // Every channel starts the stroke afresh: a new ring of numbers, no walk.
    channels_.Configure(spec);
    colorJitterSettings_ = {params.HueJitter, params.SaturationJitter, params.ValueJitter, params.PurityShift,
                            false};
    // The three jitters are amounts and count when above zero, while the purity shift can go
    // either way and so is compared for inequality.
    colorJitterActive_ = !options_.erase && (params.HueJitter > 0.0f || params.SaturationJitter > 0.0f ||
                                             params.ValueJitter > 0.0f || params.PurityShift != 0.0f);
    colorJitter_.Reset({strokeColor_[0], strokeColor_[1], strokeColor_[2]});
    // A wet dab reads the canvas and the load left by the dab before it, so each must be drawn
    // before the next is computed. Dry dabs can share a batch of four.
    maxDabsPerBatch_ = wet_ ? 1 : 4;
    SetDabSpacing({shape.Spacing, shape.MinSpacing, shape.Diameter});
    // What the pen can measure is known only from a sample, so the dynamics wait for the first
    // `ComputeDab`.
    dynamicsConfigured_ = false;
    BindTipImage();
    // A tip that is not round and turns with the stroke waits for the
    // stroke's first movement before laying its first dab.
    const bool roundnessVaries =
        params.RoundnessVariesWithPressure || params.RoundnessVariesWithStylusSpeed ||
        params.RoundnessVariesWithStylusSlowness || params.RoundnessVariesWithFingerSpeed ||
        params.RoundnessVariesWithFingerSlowness || params.RoundnessVariesWithMouseSpeed ||
        params.RoundnessVariesWithMouseSlowness || params.RoundnessVariesWithBarrelPressure;
    const bool notRound = tipTexture_ != nullptr || shape.Roundness != 1.0f || roundnessVaries;
    // Scatter counts as turning only with `ScatterPerpend`, because `Scattered` then uses the
    // direction of travel. A round tip of constant roundness never waits, whatever turns it.
    const bool turns = params.AngleVariesWithDirection || params.AngleUseFirstVariation ||
                       (params.Scatter != 0.0f && params.ScatterPerpend);
    SetOrientationFollowsDirection(notRound && turns);
    BindPaper();
    ChooseShaders();
    // A stroke whose dabs do not read the paper (the preset applies it to the
    // whole stroke, or its dab shader has no paper form) applies it at the
    // composite; one that dropped its paper has none at all.
    compositePaper_.reset();
    if (paperTexture_ && !choice_.dabPaper && !choice_.dropPaper) {
        compositePaper_ = paperTexture_;
    }
    // A null `paperTexture_` is how `PaperAndTip`, `AddDabToBatch` and `BindDabPass` know that the
    // dabs read no paper. The composite's reference was taken above, so it survives this reset.
    if (!choice_.dabPaper) {
        paperTexture_.reset();
    }
    // Dabs may go straight to the layer only if nothing is left for the composite to do. Stroke
    // opacity, preserved transparency, erasing, paper on the whole stroke and a selection are all
    // applied there, so one of them is enough to require the stroke buffer.
    direct_ = !perStroke_ && params.StrokeOpacity == 1.0f && liveParameter_ != kLiveStrokeOpacity &&
              !options_.preserveTransparency && !choice_.erase && !compositePaper_ && !SelectionActive();
}

// Picks the dab and composite shaders and falls back in steps when one is not loaded: wet to dry,
// then to the mask shader, then to the mask without tip image or paper. Each step also corrects
// the flags that described the shader given up.
void BrushColorApplicator::ChooseShaders() {
    const PaintSpecParameters& params = spec_->Params();
    PaintingShaderInputs in;
    in.mode = params.Mode;
    in.paperPerDab = paperTexture_ != nullptr && params.PaperEnabled;
    in.applyPerStroke = perStroke_;
    in.tip = tipTexture_ ? DabTipKind::Image : DabTipKind::Gaussian;
    in.wet = wet_;
    in.tool = GetToolType();
    in.preserveTransparency = options_.preserveTransparency;
    in.erase = options_.erase;
    in.texturedBlenderLoaded = Hub()->BasicPixelShader("GaussTexturedBlenderNornalDX10.cso") != nullptr;
    choice_ = ChoosePaintingShaders(in);
    dabShader_ = Hub()->BasicPixelShader(choice_.dabShader);
    // Without its pickup shader a wet stroke lays its colour as a dry one.
    if (!dabShader_ && wet_) {
        // `Configure` has already set these for a wet stroke. `perStroke_` stays false here, so
        // the dry dabs are still blended one by one unless the mask fallback below changes it.
        wet_ = false;
        maxDabsPerBatch_ = 4;
        in.wet = false;
        choice_ = ChoosePaintingShaders(in);
        dabShader_ = Hub()->BasicPixelShader(choice_.dabShader);
    }
    // Erasing takes coverage only; and a stroke whose dab shader is missing
    // paints its mask, which every device has.
    if (!dabShader_ || options_.erase) {
        choice_.dab = DabShaderFamily::MaskAccumulate;
        choice_.dabShader = DabShaderName(DabShaderFamily::MaskAccumulate, in.tip, choice_.dabPaper);
        // The first try keeps the image tip and the paper. If that variant is absent both are
        // dropped together, and the cleared `tipTexture_` makes later steps treat the tip as
        // procedural.
        if (!Hub()->BasicPixelShader(choice_.dabShader)) {
            choice_.dabPaper = false;
            in.tip = DabTipKind::Gaussian;
            tipTexture_.reset();
            choice_.dabShader = DabShaderName(DabShaderFamily::MaskAccumulate, in.tip, false);
        }
        // A mask dab carries no colour to be blended by density. An erasing stroke keeps the
        // composite already chosen for it; others are laid over the layer.
        choice_.colorToDensity = false;
        if (!choice_.erase) {
            choice_.composite = CompositeShaderFamily::Over;
            choice_.compositeShader =
                CompositeShaderName(CompositeShaderFamily::Over, options_.preserveTransparency, false);
        }
        dabShader_ = Hub()->BasicPixelShader(choice_.dabShader);
    }
    // The mask accumulates in a cleared stroke buffer and is composited over.
    if (choice_.dab == DabShaderFamily::MaskAccumulate) {
        // Has to be set before `Configure` evaluates `direct_`, which it forces to false, and
        // before `BeginTileTracking`, which clears the buffer for a mask instead of filling it
        // from the layer.
        perStroke_ = true;
    }
    // May be null when the file is not loaded; `CompositeStroke` then draws nothing.
    compositeShader_ = Hub()->BasicPixelShader(StrokeCompositeFile(choice_.compositeShader));
}

// Loads the paper grain and its placement for the shader. Each early return leaves `paperTexture_`
// null, which the callers read as a stroke without paper.
void BrushColorApplicator::BindPaper() {
    paperTexture_.reset();
    paper_ = {};
    const PaintSpecParameters& params = spec_->Params();
    if (!params.ApplyPaperTexture) {
        return;
    }
    // The paper made here is kept in `paperSource_`, so a later `Configure` uses the same one.
    if (!paperSource_) {
        paperSource_ = PaperTexture::Create();
    }
    const std::shared_ptr<GPUCPUTexture2D> image = paperSource_->GetImage();
    if (!image) {
        return;  // the paper's image is not loaded: the dabs ignore the grain
    }
    image->CreateGPUTexture(Hub());
    paperTexture_ = image->GetGPUTexture();
    if (!paperTexture_) {
        return;
    }
    PaperShaderConstants constants{};
    std::array<double, 6> rotation{};
    paperSource_->GetShaderParams(constants, rotation, 1.0f, 0.0f, params.PaperShaderMode, 0.0f, 0.0f);
    // Only the first four of the six values are passed on; the offsets travel separately below.
    for (std::size_t i = 0; i < 4; ++i) {
        paper_.matrix[i] = static_cast<float>(rotation[i]);
    }
    // A scale of zero or less becomes 1, which keeps the logarithm of 1 / scale in
    // `CreateStrokeGPUResources` finite. As for the offsets, a fraction of 0.25 on a tile 512 wide
    // at scale 2 becomes 256.
    paper_.scale = constants[9] > 0.0f ? constants[9] : 1.0f;
    // The offsets are fractions of the paper's tile; the shader reads pixels.
    paper_.offsetX = constants[2] * constants[0] * paper_.scale;
    paper_.offsetY = constants[3] * constants[1] * paper_.scale;
}

void BrushColorApplicator::BindTipImage() {
    // Gives back the previous tip before taking one, so each acquired use is matched by one
    // release even when strokes are prepared repeatedly.
    ReleaseTipImage();
    const std::shared_ptr<GPUCPUTexture2D> tip = spec_->Shape()->GetTipTexture();
    if (!tip || tip->Width() < 1 || tip->Height() < 1) {
        return;
    }
    tip->AcquireGPUTexture(Hub());
    // Stored before the texture is checked: if the GPU copy could not be made, `ReleaseTipImage`
    // needs this pointer to give back the use just acquired.
    tipImage_ = tip;
    tipTexture_ = tip->GetGPUTexture();
    if (!tipTexture_) {
        ReleaseTipImage();
        return;
    }
    tipMipLimit_ = static_cast<std::int32_t>(tip->LevelTable().size());
    // The longer side stands for the whole tip when `PaperAndTip` chooses a mip level, so an
    // oblong image is judged by its length.
    tipPixelSize_ = static_cast<float>(std::max(tip->Width(), tip->Height()));
}

// `tipImage_` is set only while a use is held, so calling this twice releases once.
void BrushColorApplicator::ReleaseTipImage() {
    if (tipImage_) {
        tipImage_->ReleaseGPUTextureUse();
    }
    tipImage_.reset();
    tipTexture_.reset();
    tipMipLimit_ = 0;
    tipPixelSize_ = 0.0f;
}

void BrushColorApplicator::SetTipBlock() {
    BaseBrushShape& brushShape = *spec_->Shape();
    const std::array<double, 2> aspect = brushShape.GetTipAspect();
    const BrushShapeParameters& shape = brushShape.Params();
    // A procedural tip of diameter 20 and roundness 0.5 is described as 10 wide and 20 high, with
    // no enlargement.
    Vec4 tip{shape.Diameter * shape.Roundness, shape.Diameter, 1.0f, 1.0f};
    if (tipImage_) {
        const float w = static_cast<float>(tipImage_->Width());
        const float h = static_cast<float>(tipImage_->Height());
        // A tip whose content lies inside a larger image is scaled up to it.
        const LongRect content = tipImage_->GetImageBounds();
        const auto cw = static_cast<float>(content.right - content.left);
        const auto ch = static_cast<float>(content.bottom - content.top);
        // With an image 256 wide whose content spans 128, the horizontal factor is 2. An empty
        // content rectangle would divide by zero, so its factor stays 1.
        tip = {w, h, cw > 0.0f ? w / cw : 1.0f, ch > 0.0f ? h / ch : 1.0f};
    }
    batch_.SetTip(tip, static_cast<float>(aspect[0]), static_cast<float>(aspect[1]));
}

// Draws the dab's random paper shift and flips. `ComputeDab` calls it once, before the symmetric
// copies are made, so all copies of a dab share the same values.
void BrushColorApplicator::PaperAndTip(DabRecord& dab, DabFlipRecord& flip) {
    const PaintSpecParameters& params = spec_->Params();
    const float j = params.PaperJitter;
    if (paperTexture_ && j != 0.0f) {
        const double angle =
            static_cast<double>(channels_[DabJitter::PaperOffsetAngle].NextAngle(j)) * kRadiansPerDegree;
        // The shift is polar, with angle and distance from separate channels. The limit passed for
        // the distance grows with the jitter, up to 25 at a jitter of 1.
        const double distance = channels_[DabJitter::PaperOffsetDistance].NextOffset(j * 25.0f);
        dab.paperOffsetX = static_cast<float>(distance * std::cos(angle));
        dab.paperOffsetY = static_cast<float>(distance * std::sin(angle));
    }
    if (!tipTexture_) {
        return;
    }
    // A number is drawn only when the flip is switched on, so presets without flips leave the
    // shared jitter sequence where it was. Each axis draws its own, so both can flip at once.
    if (params.RandomFlipHorizontal && jitter_ && jitter_->NextUnit() > 0.5) {
        flip.scaleX = -1.0f;
        flip.flippedX = 1.0f;
    }
    if (params.RandomFlipVertical && jitter_ && jitter_->NextUnit() > 0.5) {
        flip.scaleY = -1.0f;
        flip.flippedY = 1.0f;
    }
    // The level whose texels are about one target pixel across the dab.
    const float across = 2.0f * std::max(dab.outerRadius, 1e-3f);
    // A tip of 512 pixels on a dab of outer radius 32 covers 64 pixels, and log2(512 / 64) gives
    // level 3. A dab larger than the image would give a negative level and is held at 0; the
    // radius floor above keeps a zero radius from dividing by zero.
    dab.tipMipLevel =
        std::min(static_cast<float>(tipMipLimit_), std::max(0.0f, std::log2(tipPixelSize_ / across)));
}

std::shared_ptr<GPUTexture2D> BrushColorApplicator::MakeTexture(std::uint32_t width, std::uint32_t height,
                                                                GPUPixelFormat format) const {
    // The stroke's textures take the layer's colour space, so pixels copied between them and the
    // layer keep their meaning.
    return GPUTexture2D::MakeRenderable(width, height, format, 1, LayerTexture()->ColorSpace(), Hub());
}

// Prepares everything the stroke draws with. If the preset, the layer or the device is missing it
// returns before anything is set up, and without a stroke target `ComputeDab` places nothing.
void BrushColorApplicator::CreateStrokeGPUResources() {
    if (!spec_ || !LayerTexture() || !Hub() || !Hub()->Device().DeviceObjects()) {
        return;
    }
    // Must come first: the formats, batch size and textures below depend on `direct_`, `wet_` and
    // the chosen shader.
    Configure();
    GPUContext& immediate = *Hub()->Device().ImmediateContext();
    GPUDeviceResources& objects = *Hub()->Device().DeviceObjects();
    const std::uint32_t width = LayerTexture()->Width();
    const std::uint32_t height = LayerTexture()->Height();
    const GPUPixelFormat format = LayerTexture()->Format();
    intermediateFormat_ = IntermediateFormat(format);

    targetConstants_ = {};
    targetConstants_.width = static_cast<float>(width);
    targetConstants_.height = static_cast<float>(height);
    targetConstants_.maxChannelValue = CompositeValueRange(format);
    // Rounding is judged by the texture the dabs are drawn to, which is the layer itself for a
    // direct stroke and the stroke buffer otherwise.
    const std::optional<std::int32_t> steps = StoreSteps(direct_ ? format : intermediateFormat_);
    targetConstants_.storeSteps = steps.value_or(0);
    using enum DabShaderFamily;
    const DabShaderFamily family = choice_.dab;
    // Batches may share a pass only if the shader can repeat the target's own rounding between
    // them. A wet stroke draws dab by dab, and the families not named here keep one batch to a
    // pass.
    joinBatches_ = !wet_ && steps.has_value() &&
                   (family == MaskAccumulate || family == Normal || family == SolidColor || family == Darker);
    const BaseBrushShape& shape = *spec_->Shape();
    DabExtentInputs extentIn;
    extentIn.wet = wet_;
    extentIn.tipImage = tipTexture_ != nullptr;
    extentIn.liveParameter = liveParameter_;
    extentIn.tiltEnlarges =
        spec_->Params().DiamVariesWithTilt && spec_->Params().TiltShapeFactor > 1.0f && !options_.tiltMuted;
    extentIn.tiltSizeFactor = spec_->Params().TiltShapeFactor;
    dabExtent_ = DabExtent(shape, extentIn);
    // Kept apart from the shape so that a size change made during the stroke does not affect later
    // dabs unless size is the parameter being adjusted live.
    strokeTipSize_ = shape.Params().Diameter;
    sizeLimit_ = LiveSizeLimit(shape.Params().Diameter, wet_);
    if (wet_) {
        // The pickup is a square with room for the largest dab, but never over 4096 a side.
        // `DrawWetDab` clips larger dabs to it.
        pickupSize_ = std::min(dabExtent_, 4096);
        targetConstants_.pickupWidth = targetConstants_.pickupHeight = static_cast<float>(pickupSize_);
    }
    targetBuffer_ = GPUShaderConstantBuffer::Create(sizeof(DabTargetConstants), Hub()->Device());
    targetBuffer_->WriteContents(&targetConstants_, sizeof targetConstants_, immediate);
    // Buffers from an earlier stroke are reused, since their size depends only on the fixed number
    // of batches per pass. Each has room for a full pass of joined batches.
    for (auto& buffer : dabBuffers_) {
        if (!buffer) {
            buffer = GPUShaderConstantBuffer::Create(
                static_cast<std::int32_t>(sizeof(DabConstants) * kDabBatchesPerPass), Hub()->Device());
        }
    }
    const std::array<std::uint8_t, 128> inactiveShape{};
    shapeBuffer_ = GPUShaderConstantBuffer::CreateImmutable(128, inactiveShape.data(), Hub()->Device());

    const PaintSpec& spec = *spec_;
    const PaintSpecParameters& params = spec.Params();
    strokeConstants_ = {};
    strokeConstants_.width = static_cast<float>(width);
    strokeConstants_.height = static_cast<float>(height);
    strokeConstants_.r = strokeColor_[0];
    strokeConstants_.g = strokeColor_[1];
    strokeConstants_.b = strokeColor_[2];
    strokeConstants_.strokeOpacity = params.StrokeOpacity;
    strokeConstants_.paper.fill(1.0f);
    if (compositePaper_) {
        for (std::size_t i = 0; i < 4; ++i) {
            strokeConstants_.paper[i] = paper_.matrix[i];
        }
        strokeConstants_.paper[4] = paper_.offsetX;
        strokeConstants_.paper[5] = paper_.offsetY;
        strokeConstants_.paper[6] = paper_.scale;
        // The mip level that matches the paper's scale: a scale of 0.5 gives 1, a scale of 1 gives
        // 0.
        strokeConstants_.paper[7] = paper_.scale != 1.0f ? std::log2(1.0f / paper_.scale) : 0.0f;
        strokeConstants_.penetration = params.Penetration;
        strokeConstants_.paperOn = 1;
    }
    strokeConstants_.one = 1.0f;
    // Drawn once here, so the value is the same at every composite of the stroke and the result
    // does not flicker as the stroke grows.
    strokeConstants_.strokeRandom = jitter_ ? static_cast<float>(jitter_->NextUnit()) : 0.0f;
    strokeConstants_.maxChannelValue = targetConstants_.maxChannelValue;
    strokeConstants_.blendCode = StrokeBlendCodeForMode(params.Mode);
    strokeBuffer_ = GPUShaderConstantBuffer::Create(sizeof(StrokeConstants), Hub()->Device());
    strokeBuffer_->WriteContents(&strokeConstants_, sizeof strokeConstants_, immediate);

    snapshot_ = MakeTexture(width, height, format);
    if (direct_) {
        // The dab shader reads what lies under the dab, and a texture cannot be read while it is
        // being drawn to. The area is therefore copied here first, or to `scratch_` when there is
        // a stroke buffer.
        layerCopy_ = MakeTexture(width, height, format);
        destinationCopy_ = layerCopy_;
    } else {
        // A buffer of the right size is kept from the last stroke with its old pixels. That does
        // no harm, because `BeginTileTracking` clears it or the tiles are overwritten from the
        // layer before use.
        if (!strokeTexture_ || strokeTexture_->Width() != width || strokeTexture_->Height() != height) {
            strokeTexture_ = MakeTexture(width, height, intermediateFormat_);
            scratch_ = MakeTexture(width, height, intermediateFormat_);
        }
        destinationCopy_ = scratch_;
    }
    // Profile 2 and unknown numbers share the default texture, so an unexpected value in a preset
    // still paints.
    switch (spec.Shape()->Params().TipProfile) {
        case 0:
            tipProfile_ = objects.ProfileTextureA;
            break;
        case 1:
            tipProfile_ = objects.ProfileTextureB;
            break;
        case 3:
            tipProfile_ = objects.ProfileTextureC;
            break;
        case 4:
            tipProfile_ = objects.ProfileTextureD;
            break;
        default:
            tipProfile_ = objects.ProfileTextureE;
            break;
    }
    if (wet_) {
        CreatePickupTextures();
    }
    batch_.Reset(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), maxDabsPerBatch_);
    SetTipBlock();
    // Last, because it needs the snapshot and the stroke buffer created above.
    BeginTileTracking();
}

void BrushColorApplicator::CreatePickupTextures() {
    // Each copy's pair is made (or kept when its size fits) at that copy's first dab.
    pickupInitialised_.fill(false);
    const auto side = static_cast<std::uint32_t>(pickupSize_);
    if (!wetOutput_ || wetOutput_->Width() != side) {
        wetOutput_ = MakeTexture(side, side, intermediateFormat_);
    }
    // The output starts transparent so that no pixels of an earlier stroke remain in a texture
    // that is kept.
    wetOutput_->Clear(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, *Hub()->Device().ImmediateContext());
}

// Resets the record of touched tiles and the dab counters, and brings the stroke buffer to its
// starting state. Batches still queued from an earlier stroke are discarded.
void BrushColorApplicator::BeginTileTracking() {
    if (!LayerTexture() || !snapshot_) {
        return;
    }
    const auto width = static_cast<std::int32_t>(LayerTexture()->Width());
    const auto height = static_cast<std::int32_t>(LayerTexture()->Height());
    layerTracker_.Start(width, height, kTileSize, kTileSize);
    savedTiles_ = {};
    dabBounds_ = {};
    strokeDabCount_ = 0;
    strokePassCount_ = 0;
    queued_.clear();
    if (direct_ || !strokeTexture_) {
        return;
    }
    if (perStroke_) {
        // The mask grows in alpha; the colour channels hold the stroke's colour.
        strokeTexture_->Clear(TRGBColor(strokeColor_[0], strokeColor_[1], strokeColor_[2]), 0.0f,
                              *Hub()->Device().ImmediateContext());
    } else {
        // With dabs blended one by one, the buffer must hold the layer's own pixels under them.
        // They are copied tile by tile in `BackUpTiles`, not all at once, so a short stroke on a
        // large page stays cheap.
        strokeTracker_.Start(width, height, kTileSize, kTileSize);
    }
}

// The stroke buffer, its scratch copy and the pickups are not released here, so the next stroke on
// a layer of the same size can reuse them.
void BrushColorApplicator::ReleaseStrokeGPUResources() {
    layerTracker_.Release();
    strokeTracker_.Release();
    layerCopyTracker_.Release();
    targetBuffer_.reset();
    destinationCopy_.reset();
    layerCopy_.reset();
    paperTexture_.reset();
    compositePaper_.reset();
    ReleaseTipImage();
}

std::shared_ptr<GPUTexture2D> BrushColorApplicator::GetStrokeTarget() {
    return direct_ ? LayerTexture() : strokeTexture_;
}

// Maps the preset's switches to the settings of each dab parameter, then asks which of them this
// device can drive. It runs once, at the first dab, so the first sample decides for the whole
// stroke.
void BrushColorApplicator::ConfigureDynamics(const PointerSample& sample) {
    const PaintSpecParameters& p = spec_->Params();
    DabDynamicsSettings& s = dynamicsSettings_;
    s = {};
    // Seven flags of one type follow each other, so the compiler will not notice two that are
    // swapped. Each call has to keep the order pressure, stylus, finger, mouse.
    auto set = [&s](DabParameter parameter, bool pressure, bool stylusSpeed, bool stylusSlowness,
                    bool fingerSpeed, bool fingerSlowness, bool mouseSpeed, bool mouseSlowness) {
        DabVariesFlags& f = s.varies[static_cast<std::size_t>(parameter)];
        f.pressure = pressure;
        f.stylusSpeed = stylusSpeed;
        f.stylusSlowness = stylusSlowness;
        f.fingerSpeed = fingerSpeed;
        f.fingerSlowness = fingerSlowness;
        f.mouseSpeed = mouseSpeed;
        f.mouseSlowness = mouseSlowness;
    };
    set(DabParameter::Size, p.DiamVariesWithPressure, p.DiamVariesWithStylusSpeed,
        p.DiamVariesWithStylusSlowness, p.DiamVariesWithFingerSpeed, p.DiamVariesWithFingerSlowness,
        p.DiamVariesWithMouseSpeed, p.DiamVariesWithMouseSlowness);
    set(DabParameter::Feather, p.FeatherVariesWithPressure, p.FeatherVariesWithStylusSpeed,
        p.FeatherVariesWithStylusSlowness, p.FeatherVariesWithFingerSpeed, p.FeatherVariesWithFingerSlowness,
        p.FeatherVariesWithMouseSpeed, p.FeatherVariesWithMouseSlowness);
    set(DabParameter::TipOpacity, p.FlowVariesWithPressure, p.FlowVariesWithStylusSpeed,
        p.FlowVariesWithStylusSlowness, p.FlowVariesWithFingerSpeed, p.FlowVariesWithFingerSlowness,
        p.FlowVariesWithMouseSpeed, p.FlowVariesWithMouseSlowness);
    set(DabParameter::Accumulation, p.AccumVariesWithPressure, p.AccumVariesWithStylusSpeed,
        p.AccumVariesWithStylusSlowness, p.AccumVariesWithFingerSpeed, p.AccumVariesWithFingerSlowness,
        p.AccumVariesWithMouseSpeed, p.AccumVariesWithMouseSlowness);
    set(DabParameter::Penetration, p.PenetrationVariesWithPressure, p.PenetrationVariesWithStylusSpeed,
        p.PenetrationVariesWithStylusSlowness, p.PenetrationVariesWithFingerSpeed,
        p.PenetrationVariesWithFingerSlowness, p.PenetrationVariesWithMouseSpeed,
        p.PenetrationVariesWithMouseSlowness);
    set(DabParameter::Roundness, p.RoundnessVariesWithPressure, p.RoundnessVariesWithStylusSpeed,
        p.RoundnessVariesWithStylusSlowness, p.RoundnessVariesWithFingerSpeed,
        p.RoundnessVariesWithFingerSlowness, p.RoundnessVariesWithMouseSpeed,
        p.RoundnessVariesWithMouseSlowness);
    // Barrel pressure and tilt are set apart because bleed and resaturation have only these two
    // here. Size passes false for tilt, as its tilt goes through `tiltEnlargesDab` below.
    auto pen = [&s](DabParameter parameter, bool barrel, bool tilt) {
        DabVariesFlags& f = s.varies[static_cast<std::size_t>(parameter)];
        f.barrel = barrel;
        f.tilt = tilt;
    };
    pen(DabParameter::Size, p.DiamVariesWithBarrelPressure, false);
    pen(DabParameter::Feather, p.FeatherVariesWithBarrelPressure, p.FeatherVariesWithTilt);
    pen(DabParameter::TipOpacity, p.FlowVariesWithBarrelPressure, p.FlowVariesWithTilt);
    pen(DabParameter::Accumulation, p.AccumVariesWithBarrelPressure, p.AccumVariesWithTilt);
    pen(DabParameter::Penetration, p.PenetrationVariesWithBarrelPressure, p.PenetrationVariesWithTilt);
    pen(DabParameter::Roundness, p.RoundnessVariesWithBarrelPressure, false);
    pen(DabParameter::Bleed, p.BleedVariesWithBarrelPressure, p.BleedVariesWithTilt);
    pen(DabParameter::Resaturation, p.ResaturationVariesWithBarrelPressure, p.ResaturationVariesWithTilt);
    s.tiltEnlargesDab = p.DiamVariesWithTilt;
    s.tiltSizeFactor = p.TiltShapeFactor;
    s.tipImage = tipTexture_ != nullptr;
    const BrushShapeParameters& shape = spec_->Shape()->Params();
    // The word flow changes its target: `FlowJitter` feeds the accumulation here, whereas the
    // `FlowVariesWith` switches above drive the tip opacity.
    auto jitter = [&s](DabParameter parameter, float amount) {
        s.jitter[static_cast<std::size_t>(parameter)] = amount;
    };
    jitter(DabParameter::Size, shape.DiameterJitter);
    jitter(DabParameter::Feather, shape.FeatherJitter);
    jitter(DabParameter::TipOpacity, shape.TipOpacityJitter);
    jitter(DabParameter::Accumulation, shape.FlowJitter);
    jitter(DabParameter::Penetration, p.PenetrationJitter);
    jitter(DabParameter::Roundness, shape.RoundnessJitter);
    jitter(DabParameter::Bleed, p.BleedJitter);
    jitter(DabParameter::Resaturation, p.ResaturationJitter);
    s.stylusVelocityStrength = p.StylusVelocityStrength;
    s.fingerVelocityStrength = p.FingerVelocityStrength;
    s.mouseVelocityStrength = p.MouseVelocityStrength;
    s.tiltMuted = options_.tiltMuted;
    s.snapping = options_.snapping;
    s.sizeVariationsOff = options_.sizeVariationsOff;
    s.opacityVariationsOff = options_.opacityVariationsOff;
    s.liveParameter = liveParameter_;
    const PointerDeviceKind kind = sample.Data.DeviceKind;
    const std::uint32_t caps = sample.Data.Capabilities;
    // The namespace is spelled out because the member function of the same name would otherwise
    // hide the free one.
    dynamics_ = tamborelle::ConfigureDynamics(s, (caps & CapPressure) != 0, (caps & CapBarrelPressure) != 0,
                                              (caps & CapTilt) != 0, kind);
    auto tilts = [this](DabParameter parameter) {
        return dynamics_.tilt[static_cast<std::size_t>(parameter)];
    };
    tiltShaded_.tipOpacity = tilts(DabParameter::TipOpacity);
    tiltShaded_.penetration = tilts(DabParameter::Penetration);
    tiltShaded_.feather = tilts(DabParameter::Feather);
    tiltShaded_.accumulation = tilts(DabParameter::Accumulation);
    tiltShaded_.bleed = tilts(DabParameter::Bleed);
    tiltShaded_.resaturation = tilts(DabParameter::Resaturation);
    dynamicsConfigured_ = true;
}

// Works out one dab from the sample and hands it, with its symmetric copies, to the batch. A dab
// that lands outside the sector or has no accumulation is dropped only after its tip is recorded,
// so spacing and the size and angle jitter advance as if it had been drawn.
void BrushColorApplicator::ComputeDab(const PointerSample& sample, DirtyRegion& out, bool /*continuing*/) {
    if (!spec_ || !spec_->Shape() || !GetStrokeTarget()) {
        return;
    }
    if (!dynamicsConfigured_) {
        ConfigureDynamics(sample);
    }
    const PaintSpec& spec = *spec_;
    const PaintSpecParameters& params = spec.Params();
    const BrushShapeParameters& shape = spec.Shape()->Params();
    const PointerSampleData& d = sample.Data;
    const float speed = SpeedFraction(d.AverageSpeed, dynamics_);

    // How far the pen leans; a tilted airbrush sprays away from the pen.
    float tilt = 0.0f;
    float baseAngle = shape.Angle;
    if ((d.Capabilities & CapTilt) != 0 && !options_.tiltMuted) {
        // The override replaces only the angle at which the tilt starts to act; the angle of full
        // effect still comes from the preset.
        const float start = options_.tiltStartAngleOverride ? options_.tiltStartAngle : params.TiltThreshold;
        tilt = TiltFactor(d.TiltX, d.TiltY, start, params.TiltFullEffect);
        if (tilt > 0.0f && GetToolType() == ToolType::Airbrush) {
            // The half turn points the spray away from the pen instead of back under it.
            baseAngle += 180.0f;
        }
    }
    const float sizeTilt = dynamics_.tiltEnlarges ? tilt : 0.0f;
    const DabAngle penAngle = PenAngle(d, baseAngle);
    // A tip turned by the tilt shades across itself instead of changing as a whole.
    const float tiltMix = penAngle.followsTilt ? 0.0f : tilt;

    DabSizeInputs sizeIn;
    // While the dial adjusts the size the dab follows the shape, as far as the
    // stroke can hold it; otherwise it keeps the size the stroke began with.
    sizeIn.size = liveParameter_ == 0
                      ? LiveDabSize(shape.Diameter, shape.Feather, tipTexture_ != nullptr, sizeLimit_)
                      : strokeTipSize_;
    sizeIn.dabExtent = static_cast<float>(dabExtent_);
    sizeIn.minimumFraction = shape.MinDiameterRatio;
    sizeIn.pressureStrength = params.StylusPressureStrength;
    sizeIn.pressure = d.Pressure;
    sizeIn.barrelPressure = d.BarrelPressure;
    sizeIn.speedFraction = speed;
    sizeIn.tiltSize = sizeTilt;
    sizeIn.tiltSizeFactor = params.TiltShapeFactor;
    sizeIn.angleFollowsTilt = penAngle.followsTilt;
    // Blends from no change to the full factor as the pen leans: a tilt of 0.5 with a factor of 3
    // gives 0.5 + 1.5 = 2.
    if (penAngle.followsTilt && dynamics_.tiltEnlarges) {
        sizeIn.tiltSizeMultiplier = (1.0f - sizeTilt) + sizeTilt * params.TiltShapeFactor;
    }
    sizeIn.jitterPercent = shape.DiameterJitter;
    const DabSize size = ComputeDabSize(sizeIn, dynamics_, &channels_[DabJitter::Size]);

    auto parameter = [&](DabParameter which, float value, float bound, DabJitter channel) {
        DabParameterInputs in;
        in.value = value;
        in.bound = bound;
        in.pressureStrength = params.StylusPressureStrength;
        in.pressure = d.Pressure;
        in.barrelPressure = d.BarrelPressure;
        in.speedFraction = speed;
        in.tiltMix = tiltMix;
        in.jitter = dynamicsSettings_.jitter[static_cast<std::size_t>(which)];
        return ComputeDabParameter(which, in, dynamics_, &channels_[channel]);
    };
    DabRecord dab;
    dab.feather = parameter(DabParameter::Feather, shape.Feather, shape.FeatherVariesTo, DabJitter::Feather);
    // The bound is held at 0.01 or more, so a preset that varies the roundness down to 0 does not
    // flatten the tip to nothing.
    dab.roundness = parameter(DabParameter::Roundness, shape.Roundness,
                              std::max(shape.RoundnessVariesTo, 0.01f), DabJitter::Roundness);
    dab.tipOpacity = parameter(DabParameter::TipOpacity, shape.TipOpacity, shape.MinTipOpacityRatio,
                               DabJitter::TipOpacity);
    dab.accumulation =
        parameter(DabParameter::Accumulation, shape.Flow, shape.MinFlowRatio, DabJitter::Accumulation);
    dab.penetration = parameter(DabParameter::Penetration, params.Penetration, params.MinPenetration,
                                DabJitter::Penetration);
    dab.bleed = parameter(DabParameter::Bleed, params.Bleed, params.MinBleed, DabJitter::Bleed);
    dab.resaturation = parameter(DabParameter::Resaturation, params.Resaturation, params.MinResaturation,
                                 DabJitter::Resaturation);
    // The tilt shading moves each parameter toward the low end of its range.
    dab.featherTarget = shape.FeatherVariesTo;
    // These minimums are fractions of the full value, not values themselves: an opacity of 0.8
    // with a ratio of 0.25 ends at 0.2. The feather's target above is an absolute value and is
    // taken as it is.
    dab.tiltTipOpacity = shape.TipOpacity * shape.MinTipOpacityRatio;
    dab.tiltAccumulation = shape.Flow * shape.MinFlowRatio;
    dab.tiltPenetration = params.Penetration * params.MinPenetration;
    dab.tiltBleed = params.Bleed * params.MinBleed;
    dab.tiltResaturation = params.Resaturation * params.MinResaturation;
    dab.tiltShading = penAngle.followsTilt && tilt > 0.0f;
    dab.tiltShadingFactor = dab.tiltShading ? tilt : 0.0f;

    // A procedural tip's soft edge reaches past its radius by 0.6 × feather; a
    // dab stretched by the tilt keeps its radius and lengthens its outer one.
    const float halfSize = size.size / 2.0f;
    // With feather 0.5 the factor is 1.3, so a plain dab of size 20 reaches 13 from its centre. An
    // image tip has its edge in the image and does not grow.
    const float grow = tipTexture_ ? 1.0f : 1.0f + 0.6f * dab.feather;
    float dabSize = size.size;
    dab.radius = size.radius;
    // The two are equal unless the tilt stretched the dab. With half size 20, radius 10 and a
    // factor of 1.3, the outer radius becomes (40 - 10) × 1.3 = 39 and the radius 13. The spacing
    // then uses 20, the size across, so that long dabs do not leave gaps.
    if (halfSize != size.radius) {
        dab.outerRadius = (2.0f * halfSize - size.radius) * grow;
        dab.radius = size.radius * grow;
        dabSize = 2.0f * size.radius;
    } else {
        dab.outerRadius = halfSize * grow;
    }
    const float angle = JitteredAngle(penAngle.degrees);
    // The spacing follows every dab, drawn or culled.
    RecordDabTip(dabSize, static_cast<float>(static_cast<double>(angle) * kRadiansPerDegree), dab.roundness);

    // The sector test below uses the scattered position, so a pen near the edge can lose single
    // dabs that were thrown across it.
    const DoublePoint position = Scattered(d.Position, dab.outerRadius);
    if (Symmetry().limitToSector && Symmetry().IsOutsideSector(position)) {
        return;
    }
    if (dab.accumulation <= 0.0f) {
        return;
    }
    if (colorJitterActive_) {
        // The shift starts from the stroke's colour and not from the last dab's. The fourth value
        // is carried over unchanged, since it holds `Bleed` for a wet stroke.
        const DabColorJitter::RGB c = colorJitter_.Apply(
            {strokeColor_[0], strokeColor_[1], strokeColor_[2]}, colorJitterSettings_,
            channels_[DabJitter::Hue], channels_[DabJitter::Saturation], channels_[DabJitter::Value]);
        dabColor_ = {c[0], c[1], c[2], strokeColor_[3]};
    }
    DabFlipRecord flip;
    PaperAndTip(dab, flip);
    // Index 0 is the dab under the pen and the copies follow from 1. The index selects the batch's
    // rectangle and, for a wet stroke, the pickup, so it must mean the same copy throughout the
    // stroke.
    AddDabToBatch(0, position, dab, flip, angle, out);
    SymmetricDabCopies copies;
    const int count = ComputeSymmetricDabCopies(Symmetry(), position, angle, copies);
    for (int i = 0; i < count; ++i) {
        AddDabToBatch(i + 1, copies[static_cast<std::size_t>(i)].position, dab, flip,
                      copies[static_cast<std::size_t>(i)].angle, out);
    }
}

// Only gathers the inputs; the choice between tilt, twist, barrel pressure and direction is made
// in `ComputeDabAngle`. What the device cannot measure is reported as unavailable, so a zero
// reading is not mistaken for an angle.
DabAngle BrushColorApplicator::PenAngle(const PointerSampleData& d, float baseAngle) const {
    const PaintSpecParameters& params = spec_->Params();
    DabAngleInputs in;
    in.baseAngle = baseAngle;
    in.useFirstDirection = params.AngleUseFirstVariation;
    in.variesWithTilt = params.AngleVariesWithTilt;
    in.variesWithTwist = params.AngleVariesWithTwist;
    in.variesWithBarrel = params.AngleVariesWithBarrelPressure;
    in.variesWithDirection = params.AngleVariesWithDirection;
    in.tiltAvailable = (d.Capabilities & CapTilt) != 0;
    in.tiltMuted = options_.tiltMuted;
    in.twistAvailable = (d.Capabilities & CapTwist) != 0;
    in.barrelAvailable = (d.Capabilities & CapBarrelPressure) != 0;
    in.canvasMirrored = options_.canvasMirrored;
    in.tiltX = d.TiltX;
    in.tiltY = d.TiltY;
    in.twist = d.Twist;
    in.barrelPressure = d.BarrelPressure;
    in.firstDirectionKnown = FirstDirectionKnown();
    in.initialDirection = InitialDirection();
    in.currentDirection = CurrentDirection();
    return ComputeDabAngle(in);
}

// Adds the tip's angle jitter and returns degrees from 0 up to, but not including, 360. The
// preset's amount is in degrees, while the channel takes a fraction of a turn: 90 is passed as
// 0.25.
float BrushColorApplicator::JitteredAngle(float angle) {
    const float amount = spec_->Shape()->Params().AngleJitter;
    if (amount != 0.0f) {
        angle += channels_[DabJitter::TipAngle].NextAngle(amount / 360.0f);
    }
    // `fmod` keeps the sign, so -30 stays -30 and needs the full turn added to become 330.
    angle = std::fmod(angle, 360.0f);
    if (angle < 0.0f) {
        angle += 360.0f;
    }
    // A tiny negative angle such as -0.000001 plus 360 rounds to exactly 360 in a float, and is
    // brought back to 0 here.
    return angle >= 360.0f ? 0.0f : angle;
}

// Moves a dab off the path by a distance in proportion to its outer radius, so large dabs scatter
// further. Without scatter no random numbers are used up.
DoublePoint BrushColorApplicator::Scattered(const DoublePoint& position, float outerRadius) {
    const float scatter = spec_->Params().Scatter;
    if (scatter == 0.0f) {
        return position;
    }
    // Following the stroke needs no random angle, so that channel does not advance in this case.
    const float direction = spec_->Params().ScatterPerpend
                                ? CurrentDirection()
                                : channels_[DabJitter::ScatterAngle].NextAngle(scatter);
    const double distance = channels_[DabJitter::ScatterDistance].NextOffset(scatter * outerRadius);
    const double radians = static_cast<double>(direction) * kRadiansPerDegree;
    return {position.x + distance * std::cos(radians), position.y + distance * std::sin(radians)};
}

void BrushColorApplicator::AddDabToBatch(int copyIndex, const DoublePoint& position, const DabRecord& dab,
                                         const DabFlipRecord& dabFlip, float angle, DirtyRegion& out) {
    // Makes room first, because adding to a full batch has nowhere to put the dab.
    if (batch_.IsFull()) {
        QueueDabBatch();
    }
    std::array<float, 4> color = dabColor_;
    // Converted per dab on a copy, so `dabColor_` stays in red, green and blue for the next dab
    // and for colour changes during the stroke.
    if (choice_.colorToDensity) {
        for (std::size_t c = 0; c < 3; ++c) {
            color[c] = OpticalDensity(color[c]);
        }
    }
    DabFlipRecord flip = dabFlip;
    flip.angle = angle;
    const LongRect rect = batch_.DabRect(position, dab);
    // A refused dab leaves the bounds and the count as they were, so it causes no drawing.
    if (!batch_.Add(copyIndex, position, dab, flip, color, paperTexture_ ? &paper_ : nullptr, tiltShaded_,
                    out, TouchedTilesForUndo())) {
        return;
    }
    dabBounds_ = UnionOfRects(dabBounds_, rect);
    // For a wet stroke the limit is 1, so each dab, and each symmetric copy, is drawn before the
    // next is added. An incomplete dry batch waits until `FlushDabBatch`.
    if (batch_.Count() >= maxDabsPerBatch_) {
        QueueDabBatch();
    }
}

// Saves the layer's tiles under a rectangle. It must run before anything is drawn there, because
// `snapshot_` has to show the layer as it was before the stroke.
void BrushColorApplicator::BackUpTiles(const LongRect& rect) {
    GPUContext& context = *Context();
    layerTracker_.BackUpRect(rect, savedTiles_, [&](const LongRect& tile) {
        snapshot_->CopyRegionFrom(LayerTexture(), LongPoint{tile.left, tile.top}, tile, context);
    });
    // The buffer of a stroke blended dab by dab needs the layer's pixels beneath its first dab. A
    // mask buffer was cleared at the start and a direct stroke has no buffer, so both skip this.
    if (!direct_ && !perStroke_) {
        LongRect touched;
        strokeTracker_.BackUpRect(rect, touched, [&](const LongRect& tile) {
            strokeTexture_->CopyRegionFrom(LayerTexture(), LongPoint{tile.left, tile.top}, tile, context);
        });
    }
}

// Sends on a batch that is not yet full and then draws all that wait, so no dab stays behind.
void BrushColorApplicator::FlushDabBatch() {
    QueueDabBatch();
    DrawQueuedBatches();
}

void BrushColorApplicator::QueueDabBatch() {
    if (batch_.IsEmpty()) {
        return;
    }
    AddDrawnDabs(batch_.Count());
    strokeDabCount_ += batch_.Count();
    // Comes before both branches, since a wet dab is painted at once and a dry batch can be drawn
    // later without passing here again.
    BackUpTiles(batch_.Bounds());
    if (wet_) {
        DrawWetDab();
        ++strokePassCount_;
        nextDabBuffer_ = (nextDabBuffer_ + 1) % kConstantBufferRing;
        return;
    }
    // A batch reads the target under its rectangles as it was before the
    // batch. One that meets the last waiting pass is laid after that pass's
    // batches in the same draw; one whose rectangles meet none of the waiting
    // passes' reads the same from a copy taken before all of them are drawn.
    const std::array<LongRect, DabBatch::kCopies>& rects = batch_.Rects();
    double work = 0.0;
    for (const LongRect& rect : rects) {
        // The pass shades every rectangle for every dab in it. A batch of four dabs in one
        // rectangle of 100 by 100 counts as 40000 dab-pixels.
        work += AreaOf(rect) * batch_.Count();
    }
    if (JoinLastPass(work)) {
        batch_.Clear();
        return;
    }
    // The queue may not outgrow the ring of constant buffers, or two waiting passes would share
    // one and the later would overwrite the earlier. A batch that meets waiting paint forces that
    // paint to be drawn first, so that its copy includes it.
    if (queued_.size() >= static_cast<std::size_t>(kConstantBufferRing) ||
        std::any_of(queued_.begin(), queued_.end(),
                    [&rects](const QueuedBatch& waiting) { return RectsMeet(waiting.rects, rects); })) {
        DrawQueuedBatches();
    }
    QueuedBatch& waiting = queued_.emplace_back();
    waiting.blocks[0] = batch_.Block();
    waiting.count = 1;
    waiting.rects = rects;
    waiting.work = work;
    waiting.dabs = batch_.Count();
    // The buffer is reserved now but filled only when the pass is drawn.
    waiting.buffer = nextDabBuffer_;
    nextDabBuffer_ = (nextDabBuffer_ + 1) % kConstantBufferRing;
    batch_.Clear();
}

// Tries to add the current batch to the last waiting pass and returns false, with nothing changed,
// when that is impossible or too costly. On success the caller still has to clear the batch.
bool BrushColorApplicator::JoinLastPass(double work) {
    if (!joinBatches_ || queued_.empty()) {
        return false;
    }
    QueuedBatch& last = queued_.back();
    const std::array<LongRect, DabBatch::kCopies>& rects = batch_.Rects();
    if (last.count >= kDabBatchesPerPass || !RectsMeet(last.rects, rects)) {
        return false;
    }
    std::array<LongRect, DabBatch::kCopies> joined{};
    double area = 0.0;
    for (std::size_t c = 0; c < joined.size(); ++c) {
        joined[c] = UnionOfRects(last.rects[c], rects[c]);
        area += AreaOf(joined[c]);
    }
    const int dabs = last.dabs + batch_.Count();
    // Two batches of four dabs, each 40 by 40 and 10 pixels apart, cost 6400 each; joined they
    // cost 50 × 40 × 8 = 16000, within 12800 + 8192. At 200 by 200 and 50 apart, 400000 exceeds
    // 328192 and they stay separate. The joined rectangles must also clear the earlier passes,
    // whose paint would be missing from the shared copy.
    if (area * dabs > last.work + work + kPassJoinSlack ||
        std::any_of(queued_.begin(), queued_.end() - 1,
                    [&joined](const QueuedBatch& waiting) { return RectsMeet(waiting.rects, joined); })) {
        return false;
    }
    // Appended after the earlier blocks, as overlapping dabs have to be laid in the order they
    // were placed.
    last.blocks[static_cast<std::size_t>(last.count++)] = batch_.Block();
    last.rects = joined;
    last.work += work;
    last.dabs = dabs;
    return true;
}

// Sets the textures, samplers and constants for one pass of dabs. `destination` is what the shader
// reads as the pixels beneath, so it must not be the texture being drawn to; the pickup is given
// only for a wet dab.
void BrushColorApplicator::BindDabPass(GPUContext& context, const GPUTexture2D& destination,
                                       const GPUTexture2D* pickup,
                                       std::span<const DabConstants, kDabBatchesPerPass> blocks, int buffer) {
    GPUDeviceResources& objects = DrawObjects(Hub()->Device());
    BindVertexIdentity(Hub()->Device(), context);
    BindPixelTexture(context, 0, destination);
    BindPixelTexture(context, 1, tipProfile_);
    if (paperTexture_) {
        BindPixelTexture(context, 2, *paperTexture_);
    }
    if (pickup != nullptr) {
        BindPixelTexture(context, 3, *pickup);
    }
    if (tipTexture_) {
        BindPixelTexture(context, 4, *tipTexture_);
    }
    BindSampler(context, 0, objects.PointClampSampler);
    BindSampler(context, 1, objects.LinearClampSampler);
    BindSampler(context, 2, objects.LinearWrapSampler);
    BindSampler(context, 3, objects.PointClampSampler);
    BindSampler(context, 4, objects.LinearBorderSampler);  // the tip image reads 0 outside
    BindPixelShader(context, *dabShader_);
    const std::shared_ptr<GPUShaderConstantBuffer>& constants = dabBuffers_[static_cast<std::size_t>(buffer)];
    // The whole array is uploaded regardless of how many batches joined, because the buffer has a
    // fixed size.
    constants->WriteContents(blocks.data(), blocks.size_bytes(), context);
    BindPixelConstants(context, 0, constants);
    BindPixelConstants(context, 1, nullptr);
    BindPixelConstants(context, 2, targetBuffer_);
}

void BrushColorApplicator::DrawQueuedBatches() {
    if (queued_.empty()) {
        return;
    }
    const std::shared_ptr<GPUTexture2D> target = GetStrokeTarget();
    // Without a shader or textures the batches are dropped, so the queue cannot grow over a stroke
    // that is unable to draw.
    if (!dabShader_ || !target || !destinationCopy_) {
        queued_.clear();
        return;
    }
    GPUContext& context = *Context();
    // All copies are made before the first draw. This is correct only because waiting passes never
    // overlap, which `QueueDabBatch` and `JoinLastPass` ensure.
    for (const QueuedBatch& waiting : queued_) {
        for (const LongRect& rect : waiting.rects) {
            if (!rect.IsEmpty()) {
                destinationCopy_->CopyRegionFrom(target, LongPoint{rect.left, rect.top}, rect, context);
            }
        }
    }
    const std::array<double, 2> size{static_cast<double>(target->Width()),
                                     static_cast<double>(target->Height())};
    ResetBlending(context);
    context.SetRenderTarget(target->GetTexture(), static_cast<int>(target->Width()),
                            static_cast<int>(target->Height()));
    for (const QueuedBatch& waiting : queued_) {
        BindDabPass(context, *destinationCopy_, nullptr, waiting.blocks, waiting.buffer);
        for (const LongRect& rect : waiting.rects) {
            if (!rect.IsEmpty()) {
                Hub()->DrawQuad(ToDouble(rect), ToDouble(rect), size, size, context);
            }
        }
    }
    // Releases the textures just read, because the next round copies into `destinationCopy_` again
    // and may bind others as targets.
    UnbindPixelStage(context, 7, 3);
    queued_.clear();
    ++strokePassCount_;
}

// Draws one wet dab. The shader reads the canvas and the load, and writes the painted result to
// `wetOutput_` and the new load to the other pickup; the result is then copied to the canvas. Each
// symmetric copy has its own pair of pickups, so they do not mix their paint.
void BrushColorApplicator::DrawWetDab() {
    const std::shared_ptr<GPUTexture2D> target = GetStrokeTarget();
    const int copy = batch_.LastCopyIndex();
    const auto at = static_cast<std::size_t>(copy);
    if (!dabShader_ || !target || !wetOutput_ || copy < 0 || copy >= DabBatch::kCopies) {
        batch_.Clear();
        return;
    }
    LongRect rect = batch_.Rects()[at];
    const DoubleRect& exact = batch_.DoubleRects().rects[at];
    if (rect.IsEmpty()) {
        batch_.Clear();
        return;
    }
    GPUContext& context = *Context();
    // The window is the dab's rectangle moved so that the dab's centre lies at
    // the middle of the pickup: every dab of the stroke meets its load at the
    // same place relative to itself.
    const std::int32_t half = pickupSize_ / 2;
    // With a pickup of 64 and a dab from 100.5 to 140.5, the centre 120.5 rounds down to 120 and
    // the shift is 32 - 120 = -88. A left edge of 100 then lands at 12.
    const auto shiftX = half - static_cast<std::int32_t>(std::floor((exact.left + exact.right) / 2.0));
    const auto shiftY = half - static_cast<std::int32_t>(std::floor((exact.top + exact.bottom) / 2.0));
    // The pickup holds the dab itself; the part of the rectangle's margin that
    // lies past it (where the dab lays nothing) is left out.
    const LongRect window =
        ClipTo({rect.left + shiftX, rect.top + shiftY, rect.right + shiftX, rect.bottom + shiftY},
               pickupSize_, pickupSize_);
    if (window.IsEmpty()) {
        batch_.Clear();
        return;
    }
    // Moves the clipped window back to the canvas, so that source and destination keep the same
    // size and the pixels still match one to one.
    rect = {window.left - shiftX, window.top - shiftY, window.right - shiftX, window.bottom - shiftY};
    if (!pickupInitialised_[at]) {
        pickupInitialised_[at] = true;
        const auto side = static_cast<std::uint32_t>(pickupSize_);
        for (auto* texture : {&pickup_[at], &previousPickup_[at]}) {
            if (!*texture || (*texture)->Width() != side) {
                *texture = MakeTexture(side, side, intermediateFormat_);
            }
        }
        if (GetToolType() == ToolType::Blender) {
            // The blender starts with the canvas under its first dab.
            pickup_[at]->Clear(TRGBColor(0.0f, 0.0f, 0.0f), 0.0f, context);
            pickup_[at]->CopyRegionFrom(target, LongPoint{window.left, window.top}, rect, context);
            previousPickup_[at]->CopyRegionFrom(pickup_[at], LongPoint{0, 0},
                                                LongRect{0, 0, pickupSize_, pickupSize_}, context);
        } else {
            // A wet brush starts loaded with its own colour.
            const TRGBColor own(strokeColor_[0], strokeColor_[1], strokeColor_[2]);
            pickup_[at]->Clear(own, 1.0f, context);
            previousPickup_[at]->Clear(own, 1.0f, context);
        }
    }
    const std::array<double, 2> targetSize{static_cast<double>(target->Width()),
                                           static_cast<double>(target->Height())};
    const std::array<double, 2> pickupSize{static_cast<double>(pickupSize_),
                                           static_cast<double>(pickupSize_)};
    ResetBlending(context);
    context.SetTwoRenderTargets(wetOutput_->GetTexture(), previousPickup_[at]->GetTexture());
    wetBlocks_[0] = batch_.Block();
    // The canvas can be read directly here, without a copy, because the dab is drawn to other
    // textures.
    BindDabPass(context, *target, pickup_[at].get(), wetBlocks_, nextDabBuffer_);
    Hub()->DrawQuad(ToDouble(rect), ToDouble(window), targetSize, pickupSize, context);
    UnbindPixelStage(context, 6, 3);
    // Both outputs must be released first: `wetOutput_` is the source of the copy that follows,
    // and the new load is read as a texture by the next dab.
    context.UnbindRenderTargets();
    target->CopyRegionFrom(wetOutput_, LongPoint{rect.left, rect.top}, window, context);
    // The load just written becomes the one the next dab of this copy reads, and the old one is
    // free to be overwritten.
    std::swap(pickup_[at], previousPickup_[at]);
    context.SetRenderTarget(target->GetTexture(), static_cast<int>(target->Width()),
                            static_cast<int>(target->Height()));
    batch_.Clear();
}

// Lays the stroke buffer over the layer within the pending region. It starts from `snapshot_` and
// not from the present layer, so repeated calls while the stroke grows do not build up its
// opacity.
void BrushColorApplicator::CompositeStroke(DirtyRegion& out) {
    // The region is taken before the other tests, so `out` is filled for a direct stroke too,
    // whose paint is already on the layer.
    if (!TakePendingRegion(out) || direct_ || !compositeShader_ || !strokeTexture_) {
        return;
    }
    GPUContext& context = *Context();
    GPUDeviceResources& objects = DrawObjects(Hub()->Device());
    // The shader reads the snapshot under these rectangles, so each tile must have been saved
    // there before the first draw.
    for (const DoubleRect& r : out.rects) {
        if (!r.IsEmpty()) {
            BackUpTiles(ToLong(r));
        }
    }
    const std::array<double, 2> size{static_cast<double>(LayerTexture()->Width()),
                                     static_cast<double>(LayerTexture()->Height())};
    ResetBlending(context);
    context.SetRenderTarget(LayerTexture()->GetTexture(), static_cast<int>(LayerTexture()->Width()),
                            static_cast<int>(LayerTexture()->Height()));
    BindVertexIdentity(Hub()->Device(), context);
    BindPixelTexture(context, 0, *snapshot_);
    BindPixelTexture(context, 1, *strokeTexture_);
    // Layer and buffer pixels match one to one, so no filtering is wanted. Paper is the exception:
    // slot 2 is replaced below by a filtering sampler that repeats the tile.
    for (std::uint32_t slot = 0; slot < 5; ++slot) {
        BindSampler(context, slot, objects.PointClampSampler);
    }
    if (compositePaper_) {
        BindPixelTexture(context, 2, *compositePaper_);
        BindSampler(context, 2, objects.LinearWrapSampler);
    }
    BindPixelShader(context, *compositeShader_);
    BindPixelConstants(context, 0, strokeBuffer_);
    BindPixelConstants(context, 2, shapeBuffer_);
    // Block 4 is {a selection is bound, it is inverted}; the mask is read at unit 4.
    if (Selection().active) {
        BindPixelTexture(context, 4, *Selection().mask);
        BindPixelConstants(context, 4,
                           Selection().inverted ? objects.PairConstants11 : objects.PairConstants10);
    } else {
        BindPixelConstants(context, 4, objects.PairConstants00);
    }
    for (const DoubleRect& r : out.rects) {
        if (!r.IsEmpty()) {
            // Rectangles are rounded outward and then limited to the layer, since a dab near the
            // edge can reach beyond it.
            const LongRect clipped =
                ClipTo(ToLong(r), static_cast<std::int32_t>(size[0]), static_cast<std::int32_t>(size[1]));
            if (!clipped.IsEmpty()) {
                Hub()->DrawQuad(ToDouble(clipped), ToDouble(clipped), size, size, context);
            }
        }
    }
    UnbindPixelStage(context, 7, 5);
}

// Puts back the layer's pixels from before the stroke, copying only tiles that were saved; the
// rest of `snapshot_` was never filled.
DoubleRect BrushColorApplicator::RestoreLayerFromSnapshot() {
    if (!snapshot_ || !LayerTexture() || savedTiles_.IsEmpty()) {
        return {};
    }
    GPUContext& context = *Context();
    for (std::int32_t row = 0; row < layerTracker_.TilesDown(); ++row) {
        for (std::int32_t column = 0; column < layerTracker_.TilesAcross(); ++column) {
            if (layerTracker_.IsSaved(column, row)) {
                const LongRect tile = layerTracker_.TileRect(column, row);
                LayerTexture()->CopyRegionFrom(snapshot_, LongPoint{tile.left, tile.top}, tile, context);
            }
        }
    }
    // The result is one rectangle around all saved tiles. With two tiles in opposite corners it
    // spans everything between them, although only those two were rewritten.
    return ToDouble(savedTiles_);
}

}  // namespace tamborelle
