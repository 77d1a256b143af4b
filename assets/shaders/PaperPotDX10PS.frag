#version 450
// A paper well: a disc showing the paper image (texture 0, grey in its red channel) as
// it lies on the page, turned and offset by the paper block of slot 1, and, for the
// current paper, a marker ring round it (geometry as for the colour wells).
#extension GL_GOOGLE_include_directive : require
#include "InterfaceShapes.glsl"
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D Paper;

layout(std140, binding = 0) uniform PotBlock {
    vec4 WellColor;    // 0: unused here
    vec4 MarkerColor;  // 16
    vec2 Centre;       // 32
    float InnerRadius; // 40
    float OuterRadius; // 44
    vec2 BoxSize;      // 48
    vec2 BoxCorner;    // 56
};

layout(std140, binding = 1) uniform PaperBlock {
    vec2 PaperSize;   // 0: paper image width and height in pixels
    vec2 PaperOffset; // 8
    float SinAngle;   // 16
    float CosAngle;   // 20
    float Intensity;  // 24
    float Level;      // 28
    float Extra1;     // 32
    float Scale;      // 36: image pixels per paper pixel on the page
};

void main() {
    vec2 p = TexCoord * BoxSize;
    vec2 q = p - Centre;
    vec2 turned = vec2(CosAngle * q.x - SinAngle * q.y, SinAngle * q.x + CosAngle * q.y);
    vec2 uv = (turned + PaperOffset) / (max(PaperSize, vec2(1.0)) * max(Scale, 1e-4));
    float grey = texture(Paper, uv).r;
    Color = Pot(p, Centre, InnerRadius, OuterRadius, vec4(vec3(grey), 1.0), MarkerColor);
}
