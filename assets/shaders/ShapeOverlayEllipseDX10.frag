#version 450
// The ellipse mask shape: semi-axes the two half sizes, across along P0 to P1 and along
// P1 to P2 (the sides of its bounding rectangle); handles on the corners of that
// rectangle and the middle of its lower side (P4). The distance is the usual first-order
// estimate, exact on the axes and close to the edge.
#extension GL_GOOGLE_include_directive : require
#include "ShapeOverlay.glsl"

float ShapeSignedDistance(vec2 p) {
    vec2 across = ShapePoint(2) - ShapePoint(1);
    vec2 along = ShapePoint(3) - ShapePoint(2);
    vec2 d = p - ShapePoint(0);
    vec2 q = vec2(dot(d, across) / max(length(across), 1e-6), dot(d, along) / max(length(along), 1e-6));
    vec2 r = max(ShapeExtent.zw, vec2(1e-3));
    float k0 = length(q / r);
    float k1 = length(q / (r * r));
    return k1 > 0.0 ? -k0 * (k0 - 1.0) / k1 : min(r.x, r.y);
}

void main() {
    Color = ShapeOverlayColor(5);
}
