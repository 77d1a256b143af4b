#version 450
// A filled arc: the part of the ring between the inner and outer radius about the centre
// (target pixels) that runs clockwise on screen from the first direction to the second,
// in a premultiplied colour, antialiased over one pixel on every edge. Equal directions
// fill the whole ring.
#extension GL_GOOGLE_include_directive : require
#include "InterfaceShapes.glsl"
layout(location = 0) out vec4 Color;

layout(std140, binding = 0) uniform ArcFillBlock {
    vec4 FillColor;    // 0: premultiplied
    vec2 Centre;       // 16
    float InnerRadius; // 24
    float OuterRadius; // 28
    vec2 Direction1;   // 32
    vec2 Direction2;   // 40
    vec2 TargetSize;   // 48
};

float Cross(vec2 a, vec2 b) {
    return a.x * b.y - a.y * b.x;
}

void main() {
    vec2 q = gl_FragCoord.xy - Centre;
    vec2 d1 = normalize(Direction1);
    vec2 d2 = normalize(Direction2);
    float span = Cross(d1, d2);
    float angular;
    if (abs(span) < 1e-6 && dot(d1, d2) > 0.0) {
        angular = 1.0;
    } else {
        // Signed distances from the two edge lines, positive on the arc's side.
        float c1 = EdgeCoverage(Cross(d1, q));
        float c2 = EdgeCoverage(Cross(q, d2));
        angular = span >= 0.0 ? min(c1, c2) : max(c1, c2);
    }
    Color = FillColor * (angular * RingCoverage(gl_FragCoord.xy, Centre, InnerRadius, OuterRadius));
}
