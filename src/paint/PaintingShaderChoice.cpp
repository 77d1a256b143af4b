/*
 * Turns a stroke's settings into two shader file names, one for its dabs and one for the blend of
 * the stroke buffer into the layer. ChoosePaintingShaders first settles the effective mode, then
 * one of two choosers, with or without per-dab paper, fills in shader families and flags, and last
 * the families are looked up in two constant tables. There is no state, so equal inputs give equal
 * choices. The choosers and the tables depend on each other: a family chosen with paper needs
 * paper names in its row, one chosen without needs plain names, or the lookup yields an empty
 * name.
 */
#include "paint/PaintingShaderChoice.h"

#include <array>

namespace tamborelle {

namespace {

using F = DabShaderFamily;
using C = CompositeShaderFamily;

// Per family: {image tip, Gaussian tip, cone tip} with paper; empty where the
// family has no paper variant.
struct DabNames {
    F family;
    // Indexed by the numeric value of DabTipKind, so the order here has to follow that enum: Image
    // 0, Gaussian 1, Cone 2.
    std::string_view paper[3];
    std::string_view plain[2];  // image tip, procedural tip
};

// Searched by family, so the order of rows is free. Where a family has no shader of its own for
// the cone tip with paper, as in RYBNormal, the Gaussian name is repeated so that the lookup still
// finds one.
constexpr std::array<DabNames, 14> kDabNames{{
    {F::MaskAccumulate,
     {"ImageTipConstTexturedMaskAccumDX10.cso", "GaussConstTexturedMaskAccumDX10.cso",
      "ConeConstTexturedMaskAccumDX10.cso"},
     {"ImageTipMaskAccumDX10.cso", "GaussianMaskAccumDX10.cso"}},
    {F::Normal,
     {"ImageTipConstTexturedNormalDX10.cso", "GaussConstTexturedNormalDX10.cso",
      "ConeConstTexturedNormalDX10.cso"},
     {}},
    {F::SolidColor, {}, {"ImageTipSolidColorDX10.cso", "GaussSolidColorDX10.cso"}},
    {F::Darker, {}, {"ImageTipDarkerDX10.cso", "GaussDarkerDX10.cso"}},
    {F::DensityAdd,
     {"ImageTipConstTexturedDensityAddDX10.cso", "GaussConstTexturedDensityAddDX10.cso",
      "ConeConstTexturedDensityAddDX10.cso"},
     {"ImageTipDensityAddDX10.cso", "GaussDensityAddDX10.cso"}},
    {F::DensityBlend,
     {"ImageTipConstTexturedDensityBlendDX10.cso", "GaussConstTexturedDensityBlendDX10.cso",
      "ConeConstTexturedDensityBlendDX10.cso"},
     {"ImageTipDensityBlendDX10.cso", "GaussDensityBlendDX10.cso"}},
    {F::RYBNormal,
     {"ImageTipConstTexturedRYBNormalDX10.cso", "GaussConstTexturedRYBNormalDX10.cso",
      "GaussConstTexturedRYBNormalDX10.cso"},
     {}},
    {F::RYBSolid, {}, {"ImageTipRYBBlendDX10.cso", "GaussSolidRYBColorDX10.cso"}},
    {F::TexturedBlender,
     {"ImageTipTexturedBlenderNornalDX10.cso", "GaussTexturedBlenderNornalDX10.cso",
      "GaussTexturedBlenderNornalDX10.cso"},
     {}},
    {F::RYBTexturedBlender,
     {"ImageTipRYBTexturedBlenderDX10.cso", "GaussTexturedRYBBlenderDX10.cso",
      "GaussTexturedRYBBlenderDX10.cso"},
     {}},
    {F::Blender, {}, {"ImageTipBlenderNormalDX10.cso", "GaussBlenderNormalDX10.cso"}},
    {F::Wet, {}, {"ImageTipWetNormalDX10.cso", "GaussWetNormalDX10.cso"}},
    {F::RYBBlender, {}, {"ImageTipRYBBlenderDX10.cso", "GaussRYBBlenderDX10.cso"}},
    {F::RYBWet, {}, {"ImageTipRYBWetDX10.cso", "GaussRYBWetDX10.cso"}},
}};

// {plain, atop} × {without, with mask shape}.
struct CompositeNames {
    C family;
    std::string_view names[2][2];
};

constexpr std::array<CompositeNames, 5> kCompositeNames{{
    {C::ColorOver,
     {{"BlendColorOverDX10.cso", "BlendColorOverWShapeDX10.cso"},
      {"BlendSrcAtopDX10.cso", "BlendSrcAtopWShapeDX10.cso"}}},
    {C::Over,
     {{"BlendOverDX10.cso", "BlendOverWShapeDX10.cso"}, {"BlendAtopDX10.cso", "BlendAtopWShapeDX10.cso"}}},
    {C::CrossFade,
     {{"BlendCrossFadeDX10.cso", "BlendCrossFadeWShapeDX10.cso"},
      {"BlendCrossFadeAtopDX10.cso", "BlendCrossFadeAtopWShapeDX10.cso"}}},
    {C::GenericCrossFade,
     {{"BlendGenericCrossFadeDX10.cso", "BlendGenericCrossFadeWShapeDX10.cso"},
      {"BlendGenericCrossFadeAtopDX10.cso", "BlendGenericCrossFadeAtopWShapeDX10.cso"}}},
    {C::RYBAdd,
     {{"BlendRYBAddDX10.cso", "BlendRYBAddWShapeDX10.cso"},
      {"BlendAtopRYBAddDX10.cso", "BlendAtopRYBAddWShapeDX10.cso"}}},
}};

bool IsPickupFamily(F f) {
    return f == F::TexturedBlender || f == F::RYBTexturedBlender || f == F::Blender || f == F::Wet ||
           f == F::RYBBlender || f == F::RYBWet;
}

// The wet dab: the blender tool's blender, any other tool's wet paint.
F WetDab(ToolType tool, bool ryb) {
    if (tool == ToolType::Blender) {
        return ryb ? F::RYBBlender : F::Blender;
    }
    return ryb ? F::RYBWet : F::Wet;
}

// Leaves a family that has paper names in every branch. Wet paint matters only per tip here,
// through perTipColour; a stroke applied as a whole gathers a mask or Normal dabs and leaves the
// mode to its composite.
void ChooseWithPaper(const PaintingShaderInputs& in, std::uint32_t mode, PaintingShaderChoice& out) {
    const bool ryb = in.mixMode != 0;
    auto perTipColour = [&] {
        if (ryb) {
            return in.wet ? F::RYBTexturedBlender : F::RYBNormal;
        }
        return in.wet ? F::TexturedBlender : F::Normal;
    };
    out.dab = F::MaskAccumulate;
    switch (mode) {
        case 0:
            out.dab = in.applyPerStroke ? F::MaskAccumulate : perTipColour();
            out.composite = in.applyPerStroke ? C::ColorOver : C::CrossFade;
            break;
        case 25:
        case 28:
            out.composite = in.applyPerStroke ? C::Over : C::CrossFade;
            // Per tip the density dab replaces the mask, and the lane colours have to be turned
            // into densities to match; per stroke the mask is kept and colours stay as they are.
            if (!in.applyPerStroke) {
                out.colorToDensity = true;
                out.dab = mode == 25 ? F::DensityAdd : F::DensityBlend;
            }
            break;
        case 30:
            out.dab = in.applyPerStroke ? F::Normal : perTipColour();
            out.composite = in.applyPerStroke ? C::Over : C::GenericCrossFade;
            break;
        case 31:
            // Per tip this mode names no dab shader of its own: paint the mask.
            out.dab = in.applyPerStroke ? F::Normal : F::MaskAccumulate;
            out.composite = in.applyPerStroke ? C::RYBAdd : C::Over;
            break;
        default:
            out.composite = in.applyPerStroke ? C::Over : C::CrossFade;
            break;
    }
    out.dabPaper = true;
    if (out.dab == F::TexturedBlender && !in.texturedBlenderLoaded) {
        out.dab = F::Blender;
        out.dabPaper = false;
        out.dropPaper = true;
    }
}

void ChooseWithoutPaper(const PaintingShaderInputs& in, std::uint32_t mode, PaintingShaderChoice& out) {
    const bool ryb = in.mixMode != 0;
    out.dab = F::MaskAccumulate;
    // Per stroke the dabs paint only a mask, so wet paint, tool and mixing are not looked at; mode
    // 0 gives ColorOver, 31 RYBAdd and the others Over.
    if (in.applyPerStroke) {
        out.composite = mode == 0 ? C::ColorOver : (mode == 31 ? C::RYBAdd : C::Over);
        return;
    }
    switch (mode) {
        case 0:
            out.dab = in.wet ? WetDab(in.tool, ryb) : (ryb ? F::RYBSolid : F::SolidColor);
            out.composite = C::CrossFade;
            break;
        case 2:
        case 25:
        case 28:
            // Wet paint goes before the mode's own dab, so a wet stroke in mode 25 gets no density
            // conversion and blends with GenericCrossFade.
            if (in.wet) {
                out.dab = WetDab(in.tool, ryb);
                out.composite = C::GenericCrossFade;
            } else if (mode == 2) {
                out.dab = F::Darker;
                out.composite = C::CrossFade;
            } else {
                out.colorToDensity = true;
                out.dab = mode == 25 ? F::DensityAdd : F::DensityBlend;
                out.composite = C::CrossFade;
            }
            break;
        case 30: {
            // Narrower than ryb, which accepts each nonzero mixMode: with mixMode 1 a dry dab is
            // SolidColor in this mode but RYBSolid in mode 0.
            const bool ryb5 = in.mixMode == 5;
            out.dab = in.wet ? WetDab(in.tool, ryb5) : (ryb5 ? F::RYBSolid : F::SolidColor);
            out.composite = C::GenericCrossFade;
            break;
        }
        case 31:
            out.composite = C::Over;
            break;
        default:
            if (in.wet) {
                out.dab = WetDab(in.tool, ryb);
                out.composite = C::GenericCrossFade;
            } else {
                out.composite = C::CrossFade;
            }
            break;
    }
}

}  // namespace

// The views point at string literals, so they stay valid for the whole run. Without paper the
// Gaussian and cone tips share one name. The result is empty for a family without a row, or
// without names for the paper setting asked for.
std::string_view DabShaderName(DabShaderFamily family, DabTipKind tip, bool paper) {
    for (const DabNames& names : kDabNames) {
        if (names.family == family) {
            if (paper) {
                return names.paper[static_cast<int>(tip)];
            }
            return names.plain[tip == DabTipKind::Image ? 0 : 1];
        }
    }
    return {};
}

std::string_view CompositeShaderName(CompositeShaderFamily family, bool atop, bool maskShape) {
    for (const CompositeNames& names : kCompositeNames) {
        if (names.family == family) {
            return names.names[atop ? 1 : 0][maskShape ? 1 : 0];
        }
    }
    return {};
}

std::string_view EraseShaderName(bool maskShape) {
    return maskShape ? "EraseAlphaWShapeDX10.cso" : "EraseAlphaDX10.cso";
}

PaintingShaderChoice ChoosePaintingShaders(const PaintingShaderInputs& inputs) {
    std::uint32_t mode = inputs.mode;
    const bool brushOrChalk = inputs.tool == ToolType::Brush || inputs.tool == ToolType::Chalk;
    // For these two tools wet paint keeps only modes 0 and 30. A wet brush in mode 28, per tip and
    // without paper, therefore gets the Wet dab with CrossFade; under mode 28 itself it would be
    // GenericCrossFade. The blender tool keeps its mode.
    if (brushOrChalk && inputs.wet && mode != 0 && mode != 30) {
        mode = 0;
    }
    PaintingShaderChoice out;
    if (inputs.paperPerDab) {
        ChooseWithPaper(inputs, mode, out);
    } else {
        ChooseWithoutPaper(inputs, mode, out);
    }
    // Read after the choosers, since the fallback to Blender may have changed the family.
    out.usesPickup = IsPickupFamily(out.dab);
    out.dabShader = DabShaderName(out.dab, inputs.tip, out.dabPaper);
    // Preserving transparency wins over erasing: with both set the stroke takes the atop variant
    // of its composite. When erase holds, out.composite still names the family of the mode, but
    // compositeShader does not come from it.
    out.erase = inputs.erase && !inputs.preserveTransparency;
    out.compositeShader =
        out.erase ? EraseShaderName(inputs.maskShape)
                  : CompositeShaderName(out.composite, inputs.preserveTransparency, inputs.maskShape);
    return out;
}

}  // namespace tamborelle
