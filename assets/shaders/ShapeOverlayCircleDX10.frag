#version 450
// The circle mask shape: radius the width of the block; handles at the centre and at
// P0, P1 on the circle.
#extension GL_GOOGLE_include_directive : require
#include "ShapeOverlay.glsl"

float ShapeSignedDistance(vec2 p) {
    return ClosedShapeSignedDistance(5, p);
}

void main() {
    Color = ShapeOverlayColor(2);
}
