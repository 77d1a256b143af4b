#version 450
// The layer's pixels with the inside of the mask shape and the selection erased.
#extension GL_GOOGLE_include_directive : require
#include "ColorFill.glsl"
#include "FrisketShape.glsl"

void main() {
    Color = EraseCoverage(LayerPixel(), ShapeCoverage(gl_FragCoord.xy) * SelectionCoverage());
}
