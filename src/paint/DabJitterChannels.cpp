/*
 * Connects the jitter channels of a stroke to their random generators and sets how each one moves.
 * Bind decides where a channel draws from, and Configure decides its drift, bounding mode and
 * smoothing. Configure takes the paint, paper, colour and scatter channels from the preset and the
 * tip's channels from the brush shape.
 */
#include "paint/DabJitterChannels.h"

#include "brushes/PaintSpec.h"

namespace tamborelle {

void DabJitterChannels::Bind(const std::shared_ptr<JitterProvider>& provider) {
    // The channels get plain addresses of the provider's generators, so the shared pointer is held
    // here to keep those generators alive as long as the channels may draw from them.
    provider_ = provider;
    for (std::size_t i = 0; i < kDabJitterCount; ++i) {
        // The table is indexed by the channel's place in DabJitter: ScatterDistance is 11 and gets
        // generator 12, ScatterAngle is 12 and gets generator 0.
        channels_[i].Bind(provider ? &provider->Generator(kGenerators[i]) : nullptr);
    }
}

void DabJitterChannels::Configure(const PaintSpec& spec) {
    const PaintSpecParameters& params = spec.Params();
    auto set = [this](DabJitter which, bool drift, std::uint32_t mode, float smoothing) {
        (*this)[which].Configure(drift ? 1 : 0, static_cast<int>(mode), smoothing);
    };
    set(DabJitter::Penetration, params.PenetrationJitterDrift, params.PenetrationJitterMode,
        params.PenetrationJitterSmoothing);
    set(DabJitter::Bleed, params.BleedJitterDrift, params.BleedJitterMode, params.BleedJitterSmoothing);
    set(DabJitter::Resaturation, params.ResaturationJitterDrift, params.ResaturationJitterMode,
        params.ResaturationJitterSmoothing);
    set(DabJitter::PaperOffsetAngle, params.PaperJitterDrift, params.PaperJitterMode,
        params.PaperJitterSmoothing);
    set(DabJitter::PaperOffsetDistance, params.PaperJitterDrift, params.PaperJitterMode,
        params.PaperJitterSmoothing);
    set(DabJitter::PaperSpare1, params.Aux1JitterDrift, params.Aux1JitterMode, params.Aux1JitterSmoothing);
    set(DabJitter::PaperSpare2, params.Aux2JitterDrift, params.Aux2JitterMode, params.Aux2JitterSmoothing);
    set(DabJitter::PaperSpare3, params.Aux3JitterDrift, params.Aux3JitterMode, params.Aux3JitterSmoothing);
    // Hue wraps round the colour circle whatever the preset says.
    set(DabJitter::Hue, params.ColorJitterDrift, 1, params.HueJitterSmoothing);
    set(DabJitter::Saturation, params.ColorJitterDrift, params.SaturationJitterMode,
        params.SaturationJitterSmoothing);
    set(DabJitter::Value, params.ColorJitterDrift, params.ValueJitterMode, params.ValueJitterSmoothing);
    set(DabJitter::ScatterDistance, params.ScatterJitterDrift, params.ScatterJitterMode,
        params.ScatterJitterSmoothing);
    set(DabJitter::ScatterAngle, params.ScatterJitterDrift, params.ScatterJitterMode,
        params.ScatterJitterSmoothing);
    // Without a shape the six channels from Size to Accumulation keep whatever configuration they
    // had before.
    if (!spec.Shape()) {
        return;
    }
    const BrushShapeParameters& shape = spec.Shape()->Params();
    auto shaped = [this](DabJitter which, bool drift, std::int32_t mode, float smoothing) {
        (*this)[which].Configure(drift ? 1 : 0, mode, smoothing);
    };
    shaped(DabJitter::Size, shape.DiameterJitterDrift, shape.DiameterJitterMode,
           shape.DiameterJitterSmoothing);
    shaped(DabJitter::Roundness, shape.RoundnessJitterDrift, shape.RoundnessJitterMode,
           shape.RoundnessJitterSmoothing);
    shaped(DabJitter::Feather, shape.FeatherJitterDrift, shape.FeatherJitterMode,
           shape.FeatherJitterSmoothing);
    // Like the hue, the angle is a circular quantity, so its mode is fixed at 1 and not read from
    // the shape.
    shaped(DabJitter::TipAngle, shape.AngleJitterDrift, 1, shape.AngleJitterSmoothing);
    shaped(DabJitter::TipOpacity, shape.TipOpacityJitterDrift, shape.TipOpacityJitterMode,
           shape.TipOpacityJitterSmoothing);
    // The accumulation channel is driven by the shape's flow jitter settings.
    shaped(DabJitter::Accumulation, shape.FlowJitterDrift, shape.FlowJitterMode, shape.FlowJitterSmoothing);
}

}  // namespace tamborelle
