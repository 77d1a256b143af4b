#version 450
// A filled round line (a capsule): every pixel within the radius of the segment between
// the two points (target pixels), in a premultiplied colour, antialiased over one pixel.
#extension GL_GOOGLE_include_directive : require
#include "InterfaceShapes.glsl"
layout(location = 0) out vec4 Color;

layout(std140, binding = 0) uniform RoundLineBlock {
    vec4 FillColor;  // 0: premultiplied
    vec2 Point1;     // 16
    vec2 Point2;     // 24
    float Radius;    // 32
    vec2 TargetSize; // 40
};

void main() {
    vec2 p = gl_FragCoord.xy;
    vec2 along = Point2 - Point1;
    float len2 = dot(along, along);
    float t = len2 > 0.0 ? clamp(dot(p - Point1, along) / len2, 0.0, 1.0) : 0.0;
    float d = length(p - (Point1 + t * along));
    Color = FillColor * EdgeCoverage(Radius - d);
}
