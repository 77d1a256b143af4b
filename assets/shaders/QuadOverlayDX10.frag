#version 450
// The transform outline: the rotated box of the transformed content as a 1.5-pixel line
// and its eight handles as filled squares turned with it, in the block's colour at its
// alpha (premultiplied here), antialiased over one pixel. No handles at half size 0.
#extension GL_GOOGLE_include_directive : require
#include "InterfaceShapes.glsl"
#include "LineShapes.glsl"
layout(location = 0) out vec4 Color;

// 128 bytes read as 8 vec4s: the handle points start at byte 40, which a std140 vec2
// array cannot express. Offsets in bytes:
//   0 colour (straight), 16 target size (two integers), 24 zero, 32 centre,
//   40 eight handle points (edge middles left, top, right, bottom, then the corners
//   top-left, top-right, bottom-right, bottom-left), 104 handle half size,
//   108 half width, 112 half height, 116 angle (degrees), 120 cos, 124 sin.
layout(std140, binding = 0) uniform TransformBlock {
    vec4 Data[8];
};

float Field(int byteOffset) {
    int index = byteOffset / 4;
    return Data[index / 4][index % 4];
}

const float kOutlineWidth = 1.5;

void main() {
    vec2 p = gl_FragCoord.xy;
    vec2 centre = vec2(Field(32), Field(36));
    float c = Field(120);
    float s = Field(124);
    vec2 d = p - centre;
    // Into the content's own axes (its points are centre + rot(angle) offset).
    vec2 q = vec2(dot(d, vec2(c, s)), dot(d, vec2(-s, c)));
    vec2 halfSize = vec2(Field(108), Field(112));
    vec2 outside = abs(q) - halfSize;
    float boxDistance = length(max(outside, 0.0)) + min(max(outside.x, outside.y), 0.0);
    float coverage = StrokeCoverage(abs(boxDistance), kOutlineWidth);
    float handleHalf = Field(104);
    if (handleHalf > 0.0) {
        for (int i = 0; i < 8; ++i) {
            vec2 h = vec2(Field(40 + 8 * i), Field(44 + 8 * i));
            vec2 e = p - h;
            vec2 r = abs(vec2(dot(e, vec2(c, s)), dot(e, vec2(-s, c))));
            coverage = max(coverage, EdgeCoverage(handleHalf - max(r.x, r.y)));
        }
    }
    vec4 color = Data[0];
    float alpha = color.a * coverage;
    Color = vec4(color.rgb * alpha, alpha);
}
