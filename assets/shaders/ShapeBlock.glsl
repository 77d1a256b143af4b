// The 576-byte shape block (gpu/OverlayShaderBlocks.h, ShapeOverlayGeometry) and the
// geometry both its readers share: the mask shape overlay (slot 0, target pixels) and
// the mask pass of painting (slot 2, page pixels). Define SHAPE_BLOCK_BINDING before
// including this file to read the block from another slot than 0.
//   #extension GL_GOOGLE_include_directive : require
//   #include "ShapeBlock.glsl"
#ifndef TAMBORELLE_SHAPE_BLOCK_GLSL
#define TAMBORELLE_SHAPE_BLOCK_GLSL

#include "LineShapes.glsl"

#ifndef SHAPE_BLOCK_BINDING
#define SHAPE_BLOCK_BINDING 0
#endif

layout(std140, binding = SHAPE_BLOCK_BINDING) uniform ShapeOverlayBlock {
    vec4 CopyRow1[9];      // 0: m11, m21, m31 of symmetric copy i
    vec4 CopyRow2[9];      // 144: m12, m22, m32 of symmetric copy i
    vec4 TintColor;        // 288: premultiplied
    vec4 Opacity;          // 304: w
    vec4 HandleColor;      // 320: premultiplied; zero while editing is off
    vec4 TargetSize;       // 336: xy
    vec4 ShapePoints[3];   // 352: centre, P0 | P1, P2 | P3, P4
    vec4 ShapeSize;        // 400: xy the mask's feather handle (0, 0: none), z width, w height
    vec4 ShapeFlags;       // 416: x handle size, y 1 outside clipping, z angle, w cos
    vec4 ShapeExtent;      // 432: x sin, y feather + 1, z, w half sizes
    vec4 CopyTrig[4];      // 448: sines of the copies 0 to 8, then their cosines
    vec2 CopyTrigTail;     // 512
    int ShapeKind;         // 520
    int CopyCount;         // 524
    int SymmetryKind;      // 528
};

// Point k of the block: 0 the centre, 1 to 5 the points P0 to P4.
vec2 ShapePoint(int k) {
    vec4 pair = ShapePoints[k / 2];
    return (k % 2) == 0 ? pair.xy : pair.zw;
}

// Where a pixel of the target lies before symmetric copy i maps it (copies are isometries
// but the inverse is taken in full, so that any affine copy works).
vec2 BeforeCopy(int i, vec2 p) {
    vec3 r1 = CopyRow1[i].xyz;
    vec3 r2 = CopyRow2[i].xyz;
    mat2 m = mat2(r1.x, r2.x, r1.y, r2.y);  // columns: image of x, image of y
    float det = determinant(m);
    if (abs(det) < 1e-12) {
        return vec2(1e30);
    }
    return inverse(m) * (p - vec2(r1.z, r2.z));
}

// Signed distance to the convex polygon of points P0 .. P(n-1) (either winding).
float ConvexPolygonSignedDistance(vec2 p, int n) {
    float nearest = 1e30;
    bool allLeft = true;
    bool allRight = true;
    for (int i = 0; i < n; ++i) {
        vec2 a = ShapePoint(1 + i);
        vec2 b = ShapePoint(1 + (i + 1) % n);
        nearest = min(nearest, SegmentDistance(p, a, b));
        float side = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        allLeft = allLeft && side >= 0.0;
        allRight = allRight && side <= 0.0;
    }
    return (allLeft || allRight) ? nearest : -nearest;
}

// Signed distance (positive inside) to the closed kinds: 3 square, 4 triangle,
// 5 circle, 6 ellipse, 7 rectangle. The ellipse's semi-axes are the two half sizes,
// across along P0 to P1 and along P1 to P2 (the sides of its bounding rectangle); its
// distance is the usual first-order estimate, exact on the axes and close to the edge.
float ClosedShapeSignedDistance(int kind, vec2 p) {
    if (kind == 5) {
        return ShapeSize.z - length(p - ShapePoint(0));
    }
    if (kind == 6) {
        vec2 across = ShapePoint(2) - ShapePoint(1);
        vec2 along = ShapePoint(3) - ShapePoint(2);
        vec2 d = p - ShapePoint(0);
        vec2 q = vec2(dot(d, across) / max(length(across), 1e-6), dot(d, along) / max(length(along), 1e-6));
        vec2 r = max(ShapeExtent.zw, vec2(1e-3));
        float k0 = length(q / r);
        float k1 = length(q / (r * r));
        return k1 > 0.0 ? -k0 * (k0 - 1.0) / k1 : min(r.x, r.y);
    }
    return ConvexPolygonSignedDistance(p, kind == 4 ? 3 : 4);
}

#endif
