#version 450
// The mask shape's colour over the layer's pixels, inside the shape and the selection.
#extension GL_GOOGLE_include_directive : require
#include "ColorFill.glsl"
#include "FrisketShape.glsl"

void main() {
    float m = ShapeCoverage(gl_FragCoord.xy) * SelectionCoverage();
    Color = FillOver(LayerPixel(), ShapeColor, m);
}
