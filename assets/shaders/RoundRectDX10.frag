#version 450
// A filled rounded rectangle between two corners (target pixels relative to the origin),
// antialiased over one pixel, in a premultiplied colour. Corners are rounded with a
// radius of 8 pixels, or half the shorter side when that is smaller.
layout(location = 0) out vec4 Color;

layout(std140, binding = 0) uniform RoundRectBlock {
    vec4 FillColor;   // 0: red, green, blue times the opacity, then the opacity
    vec2 Centre;      // 16
    vec2 TargetSize;  // 24
    vec2 Origin;      // 32
    vec2 Corner1;     // 40
    vec2 Corner2;     // 48
    uint Value;       // 56
};

void main() {
    vec2 p = gl_FragCoord.xy - Origin;
    vec2 halfSize = abs(Corner2 - Corner1) * 0.5;
    float radius = min(8.0, min(halfSize.x, halfSize.y));
    vec2 q = abs(p - Centre) - (halfSize - radius);
    float dist = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - radius;
    Color = FillColor * clamp(0.5 - dist, 0.0, 1.0);
}
