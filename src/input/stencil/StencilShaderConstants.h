// The 576-byte constant block the stencil's pixel shaders read (a std140
// uniform block at binding 2, declared once in assets/shaders/StencilShape.glsl):
// the shape's points, the handles, sizes, angle and emphasis, all in device
// pixels of the render target.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "input/stencil/StencilModel.h"

namespace tamborelle {

struct StencilShaderConstants {
    float Points[4][4] = {};       // 0: xy of each reference point
    float Handles[6][4] = {};      // 64: xy of each handle (centre, A to E)
    float TargetSize[2] = {};      // 160
    float Size[2] = {};            // 168: width and height
    float HalfSize[2] = {};        // 176
    float HandleRadius = 0.0f;     // 184
    float Emphasis = 0.0f;         // 188: 0.8, or 0.4 while a tool is busy
    float Angle = 0.0f;            // 192: screen angle, degrees
    float Cos = 1.0f;              // 196
    float Sin = 0.0f;              // 200
    std::uint32_t Kind = 0;        // 204
    std::uint32_t HandleMask = 0;  // 208: bit i set when handle i is drawn
    std::uint32_t PointCount = 0;  // 212
    float LineWidth = 1.0f;        // 216: of the outline, device pixels
    float Reserved0 = 0.0f;        // 220
    float Color[4] = {};           // 224: premultiplied
    float Reserved[21][4] = {};    // 240

    friend bool operator==(const StencilShaderConstants&, const StencilShaderConstants&) = default;
};

static_assert(sizeof(StencilShaderConstants) == 576);
static_assert(offsetof(StencilShaderConstants, Handles) == 64);
static_assert(offsetof(StencilShaderConstants, TargetSize) == 160);
static_assert(offsetof(StencilShaderConstants, Size) == 168);
static_assert(offsetof(StencilShaderConstants, HalfSize) == 176);
static_assert(offsetof(StencilShaderConstants, HandleRadius) == 184);
static_assert(offsetof(StencilShaderConstants, Emphasis) == 188);
static_assert(offsetof(StencilShaderConstants, Angle) == 192);
static_assert(offsetof(StencilShaderConstants, Kind) == 204);
static_assert(offsetof(StencilShaderConstants, HandleMask) == 208);
static_assert(offsetof(StencilShaderConstants, PointCount) == 212);
static_assert(offsetof(StencilShaderConstants, LineWidth) == 216);
static_assert(offsetof(StencilShaderConstants, Color) == 224);
static_assert(offsetof(StencilShaderConstants, Reserved) == 240);

// The block for a layout: deviceScale converts view pixels into the target's
// pixels (DPI / 96); busy is the tool-interaction state.
StencilShaderConstants BuildStencilShaderConstants(const StencilParams& params, const StencilLayout& layout,
                                                   double deviceScale, double viewScale, bool busy,
                                                   float targetWidth, float targetHeight);

// The shader file of each stencil kind, in assets/shaders.
const char* StencilShaderFile(std::int32_t kind);

}  // namespace tamborelle
