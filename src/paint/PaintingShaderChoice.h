// Which dab shader draws a stroke's dab batches and which composite shader
// blends its stroke buffer into the layer, from the preset's mode, where the
// mode applies (per stroke or per tip), the paper, the tip kind, wet paint,
// red-yellow-blue mixing and the erase, mask-shape and preserve-transparency
// flags. Shaders are named by their catalogue file names.
#pragma once

#include <cstdint>
#include <string_view>

#include "paint/ToolType.h"

namespace tamborelle {

enum class DabShaderFamily : std::int32_t {
    MaskAccumulate,
    Normal,
    SolidColor,
    Darker,
    DensityAdd,
    DensityBlend,
    RYBNormal,
    RYBSolid,
    TexturedBlender,
    RYBTexturedBlender,
    Blender,
    Wet,
    RYBBlender,
    RYBWet,
};

enum class CompositeShaderFamily : std::int32_t {
    ColorOver,
    Over,
    CrossFade,
    GenericCrossFade,
    RYBAdd,
};

enum class DabTipKind : std::int32_t { Image, Gaussian, Cone };

struct PaintingShaderInputs {
    std::uint32_t mode = 0;    // the preset's mode
    bool paperPerDab = false;  // the preset applies its paper, per dab
    bool applyPerStroke = true;
    DabTipKind tip = DabTipKind::Gaussian;
    std::int32_t mixMode = 0;  // 5: red-yellow-blue
    bool wet = false;
    ToolType tool = ToolType::Brush;
    bool maskShape = false;
    bool preserveTransparency = false;
    bool erase = false;
    // Whether the background load has made the textured blender available yet.
    bool texturedBlenderLoaded = true;
};

struct PaintingShaderChoice {
    DabShaderFamily dab = DabShaderFamily::MaskAccumulate;
    CompositeShaderFamily composite = CompositeShaderFamily::Over;
    bool erase = false;           // the composite is the erase-alpha shader
    bool colorToDensity = false;  // lane colours become min(−log10 c, 3)
    bool dropPaper = false;       // the stroke paints without its paper textures
    bool usesPickup = false;      // a wet or blender dab: the pickup size goes into the target block
    bool dabPaper = false;        // the dab shader is a paper variant
    std::string_view dabShader;   // catalogue name
    std::string_view compositeShader;
};

PaintingShaderChoice ChoosePaintingShaders(const PaintingShaderInputs& inputs);

// Catalogue names of one family.
std::string_view DabShaderName(DabShaderFamily family, DabTipKind tip, bool paper);
std::string_view CompositeShaderName(CompositeShaderFamily family, bool atop, bool maskShape);
std::string_view EraseShaderName(bool maskShape);

}  // namespace tamborelle
