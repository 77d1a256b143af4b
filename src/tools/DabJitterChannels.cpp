/*
 * Feeds the preset's jitter settings into one channel per DabJitter value. Bind connects the
 * channels to the random generators of a provider, and Configure gives each its drift, mode and
 * smoothing, first from the spec and then from its shape.
 */
#include "tools/DabJitterChannels.h"

#include "brushes/PaintSpec.h"

namespace tamborelle {

// A null provider is accepted and unbinds the channels by giving each a null generator. Otherwise
// channels receive plain addresses inside the provider, which must therefore live as long as they
// use them.
void DabJitterChannels::Bind(const std::shared_ptr<JitterProvider>& provider) {
    provider_ = provider;
    for (std::size_t i = 0; i < kDabJitterCount; ++i) {
        channels_[i].Bind(provider ? &provider->Generator(kGenerators[i]) : nullptr);
    }
}

// Some channels share settings: both paper offsets use the Paper group, both scatter channels the
// Scatter group, and hue, saturation and value use one drift switch but their own smoothing.
void DabJitterChannels::Configure(const PaintSpec& spec) {
    auto set = [this](DabJitter which, bool drift, std::uint32_t mode, float smoothing) {
        (*this)[which].Configure(drift ? 1 : 0, static_cast<int>(mode), smoothing);
    };
    set(DabJitter::Penetration, spec.PenetrationJitterDrift, spec.PenetrationJitterMode,
        spec.PenetrationJitterSmoothing);
    set(DabJitter::Bleed, spec.BleedJitterDrift, spec.BleedJitterMode, spec.BleedJitterSmoothing);
    set(DabJitter::Resaturation, spec.ResaturationJitterDrift, spec.ResaturationJitterMode,
        spec.ResaturationJitterSmoothing);
    set(DabJitter::PaperOffsetAngle, spec.PaperJitterDrift, spec.PaperJitterMode, spec.PaperJitterSmoothing);
    set(DabJitter::PaperOffsetDistance, spec.PaperJitterDrift, spec.PaperJitterMode,
        spec.PaperJitterSmoothing);
    set(DabJitter::PaperSpare1, spec.Aux1JitterDrift, spec.Aux1JitterMode, spec.Aux1JitterSmoothing);
    set(DabJitter::PaperSpare2, spec.Aux2JitterDrift, spec.Aux2JitterMode, spec.Aux2JitterSmoothing);
    set(DabJitter::PaperSpare3, spec.Aux3JitterDrift, spec.Aux3JitterMode, spec.Aux3JitterSmoothing);
    // Hue wraps round the colour circle whatever the preset says.
    set(DabJitter::Hue, spec.ColorJitterDrift, 1, spec.HueJitterSmoothing);
    set(DabJitter::Saturation, spec.ColorJitterDrift, spec.SaturationJitterMode,
        spec.SaturationJitterSmoothing);
    set(DabJitter::Value, spec.ColorJitterDrift, spec.ValueJitterMode, spec.ValueJitterSmoothing);
    set(DabJitter::ScatterDistance, spec.ScatterJitterDrift, spec.ScatterJitterMode,
        spec.ScatterJitterSmoothing);
    set(DabJitter::ScatterAngle, spec.ScatterJitterDrift, spec.ScatterJitterMode,
        spec.ScatterJitterSmoothing);
    // Without a shape the six channels below are not touched and keep whatever they were given
    // before.
    if (!spec.Shape) {
        return;
    }
    const BaseBrushShape& shape = *spec.Shape;
    // Differs from the first helper in taking a signed mode, as the shape's fields are passed
    // without a cast.
    auto shaped = [this](DabJitter which, bool drift, std::int32_t mode, float smoothing) {
        (*this)[which].Configure(drift ? 1 : 0, mode, smoothing);
    };
    shaped(DabJitter::Size, shape.DiameterJitterDrift, shape.DiameterJitterMode,
           shape.DiameterJitterSmoothing);
    shaped(DabJitter::Roundness, shape.RoundnessJitterDrift, shape.RoundnessJitterMode,
           shape.RoundnessJitterSmoothing);
    shaped(DabJitter::Feather, shape.FeatherJitterDrift, shape.FeatherJitterMode,
           shape.FeatherJitterSmoothing);
    // Uses the fixed mode 1, like hue above, since an angle wraps round as well.
    shaped(DabJitter::TipAngle, shape.AngleJitterDrift, 1, shape.AngleJitterSmoothing);
    shaped(DabJitter::TipOpacity, shape.TipOpacityJitterDrift, shape.TipOpacityJitterMode,
           shape.TipOpacityJitterSmoothing);
    shaped(DabJitter::Accumulation, shape.FlowJitterDrift, shape.FlowJitterMode, shape.FlowJitterSmoothing);
}

}  // namespace tamborelle
