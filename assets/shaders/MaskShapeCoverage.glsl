// The mask shape as painting sees it: the 576-byte page block of constant slot 2
// (layers/ShapeGeometryBlock.h) and the share of a page pixel the stroke may reach.
//
// The shape's signed distance s (positive inside; the union of the shape and its
// symmetric copies) becomes a ramp across a band `feather + 1` pixels wide centred on
// the edge: 0.5 + s / band, clamped to [0, 1]. Inside clipping (register 26.y is 1)
// keeps the ramp, outside clipping its complement. The line kinds bound a half plane:
// the infinite line and the line the side left of P0 to P1 (at angle 0, the side of
// smaller x), the curve the side left of its chord P0 to P2, at the distance to the
// curve itself.
//   #extension GL_GOOGLE_include_directive : require
//   #include "MaskShapeCoverage.glsl"
#ifndef TAMBORELLE_MASK_SHAPE_COVERAGE_GLSL
#define TAMBORELLE_MASK_SHAPE_COVERAGE_GLSL

#define SHAPE_BLOCK_BINDING 2
#include "ShapeBlock.glsl"

// Distance to the line through a and b, positive on its left (y downwards: the side
// a turn from a to b towards smaller x lies on).
float LeftOfLine(vec2 p, vec2 a, vec2 b) {
    vec2 ab = b - a;
    float len = length(ab);
    return len > 0.0 ? (ab.x * (p.y - a.y) - ab.y * (p.x - a.x)) / len : -length(p - a);
}

float MaskShapeSignedDistance(vec2 p) {
    if (ShapeKind <= 1) {
        return LeftOfLine(p, ShapePoint(1), ShapePoint(2));
    }
    if (ShapeKind == 2) {
        float d = QuadraticCurveDistance(p, ShapePoint(1), ShapePoint(2), ShapePoint(3));
        return LeftOfLine(p, ShapePoint(1), ShapePoint(3)) >= 0.0 ? d : -d;
    }
    return ClosedShapeSignedDistance(ShapeKind, p);
}

float MaskShapeCoverage(vec2 p) {
    float s = MaskShapeSignedDistance(p);
    int copies = clamp(CopyCount, 0, 9);
    for (int i = 0; i < copies; ++i) {
        s = max(s, MaskShapeSignedDistance(BeforeCopy(i, p)));
    }
    float band = max(ShapeExtent.y, 1.0);
    float ramp = clamp(0.5 + s / band, 0.0, 1.0);
    return ShapeFlags.y > 0.5 ? ramp : 1.0 - ramp;
}

#endif
