#version 450
// The rectangle mask shape: the polygon of its corners P0 to P3; handles on the corners
// and on the middle of the lower side (P4).
#extension GL_GOOGLE_include_directive : require
#include "ShapeOverlay.glsl"

float ShapeSignedDistance(vec2 p) {
    return ClosedShapeSignedDistance(7, p);
}

void main() {
    Color = ShapeOverlayColor(5);
}
