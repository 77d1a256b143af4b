#version 450
// The triangle mask shape: the polygon of its vertices P0 to P2; a handle on each vertex.
#extension GL_GOOGLE_include_directive : require
#include "ShapeOverlay.glsl"

float ShapeSignedDistance(vec2 p) {
    return ClosedShapeSignedDistance(4, p);
}

void main() {
    Color = ShapeOverlayColor(3);
}
