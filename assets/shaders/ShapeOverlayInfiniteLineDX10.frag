#version 450
// The infinite-line mask shape: the line through the centre along P2 to P3 (points far
// beyond the target); handles at the centre and P0, P1.
#extension GL_GOOGLE_include_directive : require
#include "ShapeOverlay.glsl"

float ShapeSignedDistance(vec2 p) {
    return -LineDistance(p, ShapePoint(0), ShapePoint(0) + (ShapePoint(4) - ShapePoint(3)));
}

void main() {
    Color = ShapeOverlayColor(2);
}
