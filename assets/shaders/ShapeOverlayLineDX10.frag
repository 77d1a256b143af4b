#version 450
// The line mask shape: the segment between its ends P2 and P3; handles at the centre
// and at P0, P1 beyond the ends.
#extension GL_GOOGLE_include_directive : require
#include "ShapeOverlay.glsl"

float ShapeSignedDistance(vec2 p) {
    return -SegmentDistance(p, ShapePoint(3), ShapePoint(4));
}

void main() {
    Color = ShapeOverlayColor(2);
}
