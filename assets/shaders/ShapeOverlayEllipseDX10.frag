#version 450
// The ellipse mask shape: semi-axes the two half sizes, across along P0 to P1 and along
// P1 to P2 (the sides of its bounding rectangle); handles on the corners of that
// rectangle and the middle of its lower side (P4). The distance is the usual first-order
// estimate, exact on the axes and close to the edge.
#extension GL_GOOGLE_include_directive : require
#include "ShapeOverlay.glsl"

float ShapeSignedDistance(vec2 p) {
    return ClosedShapeSignedDistance(6, p);
}

void main() {
    Color = ShapeOverlayColor(5);
}
