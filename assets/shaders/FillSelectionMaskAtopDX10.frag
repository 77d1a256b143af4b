#version 450
// The fill colour (constant slot 0, premultiplied) painted on the layer's own alpha inside the selection.
#extension GL_GOOGLE_include_directive : require
#include "ColorFill.glsl"

layout(std140, binding = 0) uniform ColorBlock {
    vec4 FillColor;
};

void main() {
    Color = FillAtop(LayerPixel(), FillColor, SelectionCoverage());
}
