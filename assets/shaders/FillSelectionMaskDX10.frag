#version 450
// The fill colour (constant slot 0, premultiplied) over the layer's pixels inside the selection.
#extension GL_GOOGLE_include_directive : require
#include "ColorFill.glsl"

layout(std140, binding = 0) uniform ColorBlock {
    vec4 FillColor;
};

void main() {
    Color = FillOver(LayerPixel(), FillColor, SelectionCoverage());
}
