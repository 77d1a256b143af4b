#version 450
// A soft shadow along one edge of a panel: the texture coordinate's x runs from 0 at the
// edge to 1 at the shadow's outer end, and the shadow colour (premultiplied) fades as
// (1 - x) to the falloff power: 1 is a linear ramp, larger powers hug the edge.
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;

layout(std140, binding = 0) uniform EdgeShadowBlock {
    vec4 ShadowColor; // 0: premultiplied
    float Falloff;    // 16
};

void main() {
    float x = clamp(TexCoord.x, 0.0, 1.0);
    Color = ShadowColor * pow(1.0 - x, max(Falloff, 0.01));
}
