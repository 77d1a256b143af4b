#version 450
// The chrome tab's chevron: the segments from the left end to the apex and from the apex
// again to the right end, lineWidth wide in light grey, over a dark glow that fades out
// linearly over three pixels beyond the line so that it reads on light and dark paper.
#extension GL_GOOGLE_include_directive : require
#include "LineShapes.glsl"
layout(location = 0) out vec4 Color;

layout(std140, binding = 0) uniform ChevronBlock {
    vec2 TargetSize;  // 0: swap-chain pixels
    vec2 LeftEnd;     // 8
    vec2 Apex;        // 16
    vec2 ApexAgain;   // 24
    vec2 RightEnd;    // 32
    float LineWidth;  // 40
};

const vec3 kLine = vec3(0.9);
const float kGlowAlpha = 0.35;
const float kGlowReach = 3.0;

void main() {
    vec2 p = gl_FragCoord.xy;
    float d = min(SegmentDistance(p, LeftEnd, Apex), SegmentDistance(p, ApexAgain, RightEnd));
    float line = StrokeCoverage(d, LineWidth);
    float glow = kGlowAlpha * clamp(1.0 - max(d - 0.5 * LineWidth, 0.0) / kGlowReach, 0.0, 1.0);
    // The line over the black glow, premultiplied.
    Color = vec4(kLine * line, line + glow * (1.0 - line));
}
