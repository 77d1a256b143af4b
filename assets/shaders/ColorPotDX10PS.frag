#version 450
// A colour well of the palette strip: a disc of the well's colour and, for the current
// well, a marker ring round it. The quad's texture coordinate times the box size is the
// pixel position in the frame of the block's centre.
#extension GL_GOOGLE_include_directive : require
#include "InterfaceShapes.glsl"
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;

layout(std140, binding = 0) uniform PotBlock {
    vec4 WellColor;    // 0: straight red, green, blue, alpha
    vec4 MarkerColor;  // 16: (1, 1, 1, 1) for the current well, else zero
    vec2 Centre;       // 32
    float InnerRadius; // 40
    float OuterRadius; // 44
    vec2 BoxSize;      // 48
    vec2 BoxCorner;    // 56: centre minus the outer radius
};

void main() {
    vec4 fill = vec4(WellColor.rgb * WellColor.a, WellColor.a);
    Color = Pot(TexCoord * BoxSize, Centre, InnerRadius, OuterRadius, fill, MarkerColor);
}
