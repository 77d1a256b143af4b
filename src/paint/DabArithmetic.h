// The CPU form of the dab family's arithmetic (docs/painting.md): the
// reference the dab shaders are tested against, pixel by pixel, in float.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "paint/DabBatchBlocks.h"

namespace tamborelle {

enum class DabOperation : std::int32_t {
    MaskAccumulate,
    SolidColor,
    Darker,
    DensityAdd,
    DensityBlend,
    Normal,
    RYBNormal,
    RYBSolid,
};

// The two operations that pick paint up: a wet brush refills from its own
// colour, the blender carries only what it picked up.
enum class DabPickup : std::int32_t { Wet, Blender };

struct DabPixel {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

// A one-channel image read bilinearly between texel centres: the tip image
// (outside it reads 0) or the paper height (it repeats).
struct DabImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<float> values;  // row-major
};

// What a dab reads beside its block: the profile (empty: the cone tip), the
// tip image (an image tip when set) and the paper (paper per dab when set).
struct DabTextures {
    std::span<const float> profile;
    const DabImage* tip = nullptr;
    const DabImage* paper = nullptr;
};

// How far paint of the given penetration reaches into grain of height H:
// clamp((H − 0.5 + 0.7 penetration) / 0.2, 0, 1) (docs/painting.md, section 3).
float PaperGrainDepth(float height, float penetration);
// The same at pixel centre (px, py), H the paper's height read through the
// matrix {m0, m1, m2, m3} and the params {offset x, offset y, scale, mip level}.
float PaperDepthAt(const DabImage& paper, const Vec4& matrix, const Vec4& params, float penetration, float px,
                   float py);
// The Gaussian curve of the profile: 1 at the core's edge (u = 0), exactly 0
// at the outer radius (u = 1).
float GaussianProfileCurve(float u);
// The 256 profile entries, entry j holding the curve at j / 255.
std::vector<float> GaussianProfileTable();
// Optical density of one channel value, -log10 of it, capped at 3.
float OpticalDensity(float c);
// The red-yellow-blue form of a colour and back.
DabPixel RYBOf(const DabPixel& rgb);
DabPixel RGBOfRYB(const DabPixel& ryb);

// Lays the batch's dabs, in lane order, over pixels (row-major, width ×
// height, straight colour).
void LayDabBatch(const DabConstants& block, DabOperation operation, const DabTextures& textures,
                 std::vector<DabPixel>& pixels, std::int32_t width, std::int32_t height);
// The same over the pixels of columns [left, right) and rows [top, bottom)
// only, clipped to the image: a batch that reaches no other pixel lays the
// same picture sooner.
struct DabPixelWindow {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};
void LayDabBatch(const DabConstants& block, DabOperation operation, const DabTextures& textures,
                 std::vector<DabPixel>& pixels, std::int32_t width, std::int32_t height,
                 const DabPixelWindow& window);
// The procedural form: an empty profile means the cone tip (1 − u).
void LayDabBatch(const DabConstants& block, DabOperation operation, std::span<const float> profile,
                 std::vector<DabPixel>& pixels, std::int32_t width, std::int32_t height);

// One pickup dab (lane 0) drawn into the pickup window. The window's pixel
// (x, y) lies over canvas pixel (x + dx, y + dy). canvas is width × height;
// load, painted and picked are pickupWidth × pickupHeight: the brush's load
// before the dab, then the painted canvas and the new load, written inside
// the window only.
struct PickupWindow {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;  // in the pickup image
    std::int32_t dx = 0, dy = 0;                            // pickup pixel + (dx, dy) = canvas pixel
};
void LayPickupDab(const DabConstants& block, DabPickup kind, bool rybMix, const DabTextures& textures,
                  const std::vector<DabPixel>& canvas, std::int32_t width, std::int32_t height,
                  const std::vector<DabPixel>& load, std::int32_t pickupWidth, const PickupWindow& window,
                  std::vector<DabPixel>& painted, std::vector<DabPixel>& picked);

// The stroke composite families (docs/painting.md, section 8) whose blend is
// the normal one: the layer's pixel before the stroke, the stroke buffer's and
// the weight W (stroke opacity × selection × mask shape).
enum class StrokeComposite : std::int32_t {
    Over,
    Darker,
    RYBOver,
    CrossFade,
    GenericCrossFade,
    RYBAdd,
    Erase,
    EraseToWhite,
};
DabPixel CompositeStrokePixel(StrokeComposite family, bool atop, const DabPixel& layer,
                              const DabPixel& stroke, float weight);

}  // namespace tamborelle
