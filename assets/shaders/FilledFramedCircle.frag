#version 450
// A filled circle with a frame: a disc about the centre (target pixels) whose outermost
// band of the frame width is drawn in the frame colour, the rest in the fill colour.
// Both colours are premultiplied; the edge is antialiased over one pixel.
#extension GL_GOOGLE_include_directive : require
#include "InterfaceShapes.glsl"
layout(location = 0) out vec4 Color;

layout(std140, binding = 0) uniform FilledCircleBlock {
    vec4 FillColor;   // 0
    vec4 FrameColor;  // 16
    vec2 Centre;      // 32
    float Radius;     // 40: outer radius, frame included
    float FrameWidth; // 44
};

void main() {
    float r = length(gl_FragCoord.xy - Centre);
    float disc = EdgeCoverage(Radius - r);
    float inner = EdgeCoverage(Radius - max(FrameWidth, 0.0) - r);
    Color = FillColor * inner + FrameColor * (disc - inner);
}
