#version 450
// The square mask shape: the polygon of its corners P0 to P3; a handle on each corner.
#extension GL_GOOGLE_include_directive : require
#include "ShapeOverlay.glsl"

float ShapeSignedDistance(vec2 p) {
    return ClosedShapeSignedDistance(3, p);
}

void main() {
    Color = ShapeOverlayColor(4);
}
