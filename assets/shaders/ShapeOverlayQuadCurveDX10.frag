#version 450
// The curve mask shape: the quadratic curve from P0 through the control point P1 to P2;
// handles at the centre and the three control points.
#extension GL_GOOGLE_include_directive : require
#include "ShapeOverlay.glsl"

float ShapeSignedDistance(vec2 p) {
    return -QuadraticCurveDistance(p, ShapePoint(1), ShapePoint(2), ShapePoint(3));
}

void main() {
    Color = ShapeOverlayColor(3);
}
