// The stencil overlay's constants (binding 2, 576 bytes, the layout of
// StencilShaderConstants) and what every stencil kind draws with them: an
// outline of LineWidth device pixels and the handle discs, smoothed over one
// pixel, in the premultiplied stencil colour scaled by the emphasis.
#include "LineShapes.glsl"

layout(std140, binding = 2) uniform StencilBlock {
    vec4 StencilPoints[4];      // 0: xy
    vec4 StencilHandles[6];     // 64: xy, centre then A to E
    vec2 StencilTargetSize;     // 160
    vec2 StencilSize;           // 168
    vec2 StencilHalfSize;       // 176
    float StencilHandleRadius;  // 184
    float StencilEmphasis;      // 188
    float StencilAngle;         // 192
    float StencilCos;           // 196
    float StencilSin;           // 200
    uint StencilKind;           // 204
    uint StencilHandleMask;     // 208
    uint StencilPointCount;     // 212
    float StencilLineWidth;     // 216
    float StencilReserved0;     // 220
    vec4 StencilColor;          // 224
    vec4 StencilReserved[21];   // 240
};

layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;

// The pixel centre in target pixels, top row first.
vec2 StencilPixel() {
    return TexCoord * StencilTargetSize;
}

// The closed outline through the first n points.
float PolygonDistance(vec2 p, uint n) {
    float best = 1e30;
    for (uint i = 0u; i < n; ++i) {
        best = min(best, SegmentDistance(p, StencilPoints[i].xy, StencilPoints[(i + 1u) % n].xy));
    }
    return best;
}

float OutlineCoverage(float distance) {
    return clamp(0.5 * StencilLineWidth + 0.5 - distance, 0.0, 1.0);
}

float HandleCoverage(vec2 p) {
    float c = 0.0;
    for (uint i = 0u; i < 6u; ++i) {
        if ((StencilHandleMask & (1u << i)) != 0u) {
            c = max(c, clamp(StencilHandleRadius + 0.5 - length(p - StencilHandles[i].xy), 0.0, 1.0));
        }
    }
    return c;
}

// The outline at the given distance of this pixel, and the handles.
vec4 StencilColorAt(vec2 p, float outlineDistance) {
    float c = max(OutlineCoverage(outlineDistance), HandleCoverage(p));
    return StencilColor * (c * StencilEmphasis);
}
