#version 450
// The busy spinner: a ring between the inner and outer radius about the centre (target
// pixels) on which a bright arc chases round clockwise once every 1.25 seconds. The arc's
// head is fully opaque and its tail fades out over three quarters of the circle; the
// rest of the ring stays faintly visible as the track.
#extension GL_GOOGLE_include_directive : require
#include "InterfaceShapes.glsl"
layout(location = 0) out vec4 Color;

layout(std140, binding = 0) uniform SpinnerBlock {
    vec2 Centre;       // 0
    vec2 OutputSize;   // 8
    vec2 Unused;       // 16
    float InnerRadius; // 24
    float OuterRadius; // 28
    float Time;        // 32: seconds
};

const float kTwoPi = 6.28318530718;
const vec3 kSpinnerColor = vec3(0.2, 0.5, 0.9);

void main() {
    vec2 q = gl_FragCoord.xy - Centre;
    float cover = RingCoverage(gl_FragCoord.xy, Centre, InnerRadius, OuterRadius);
    // Angles grow clockwise on screen (y points down).
    float angle = atan(q.y, q.x);
    float head = fract(Time * 0.8) * kTwoPi;
    float behind = fract((head - angle) / kTwoPi);  // 0 at the head, growing along the tail
    float a = cover * max(0.15, 1.0 - behind / 0.75);
    Color = vec4(kSpinnerColor * a, a);
}
