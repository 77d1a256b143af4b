// The mask shape as the canvas shows it, from the 576-byte screen block of the shape
// overlay (constant slot 0, all positions in target pixels). Each kind's shader defines
// ShapeSignedDistance (positive inside the shape; for the line kinds minus the distance
// to the line) and calls ShapeOverlayColor with its handle count.
//
// The look: the side of the edge that paint reaches is tinted, with the feather shown as
// a ramp of the tint across a band `feather + 1` pixels wide centred on the edge (so that
// a shape without feather still gets a one-pixel antialiased edge). Inside clipping fills
// the shape; outside clipping tints a band outside the edge reaching two pixels beyond
// the feather band, which keeps the tint within the drawing quad of the closed kinds.
// The line kinds tint the feather band about the line. The edge itself is a one-pixel
// line in the opaque tint colour. The symmetric copies are drawn the same way (the union
// of the shape and its copies); the handles, discs of the handle size in the handle
// colour, are drawn on the shape itself only. Everything is scaled by the opacity.
//   #extension GL_GOOGLE_include_directive : require
//   #include "ShapeOverlay.glsl"
#ifndef TAMBORELLE_SHAPE_OVERLAY_GLSL
#define TAMBORELLE_SHAPE_OVERLAY_GLSL

#include "InterfaceShapes.glsl"
#include "LineShapes.glsl"

layout(location = 0) out vec4 Color;

layout(std140, binding = 0) uniform ShapeOverlayBlock {
    vec4 CopyRow1[9];      // 0: m11, m21, m31 of symmetric copy i
    vec4 CopyRow2[9];      // 144: m12, m22, m32 of symmetric copy i
    vec4 TintColor;        // 288: premultiplied
    vec4 Opacity;          // 304: w
    vec4 HandleColor;      // 320: premultiplied; zero while editing is off
    vec4 TargetSize;       // 336: xy
    vec4 ShapePoints[3];   // 352: centre, P0 | P1, P2 | P3, P4
    vec4 ShapeSize;        // 400: z width, w height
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

float ShapeSignedDistance(vec2 p);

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

vec4 ShapeOverlayColor(int handleCount) {
    vec2 p = gl_FragCoord.xy;
    float s = ShapeSignedDistance(p);
    int copies = clamp(CopyCount, 0, 9);
    for (int i = 0; i < copies; ++i) {
        s = max(s, ShapeSignedDistance(BeforeCopy(i, p)));
    }
    float band = max(ShapeExtent.y, 1.0);
    float ramp = clamp(0.5 + s / band, 0.0, 1.0);
    float tint;
    if (ShapeKind <= 2 || ShapeFlags.y < 0.5) {
        tint = ramp;
    } else {
        tint = (1.0 - ramp) * EdgeCoverage(s + 0.5 * band + 2.0);
    }
    float edge = StrokeCoverage(abs(s), 1.0);
    vec4 opaqueTint = TintColor.a > 0.0 ? vec4(TintColor.rgb / TintColor.a, 1.0) : vec4(0.0);
    vec4 color = opaqueTint * edge + TintColor * (tint * (1.0 - edge));
    float radius = ShapeFlags.x;
    if (radius > 0.0) {
        float handle = 0.0;
        for (int k = 0; k <= handleCount; ++k) {
            handle = max(handle, EdgeCoverage(radius - length(p - ShapePoint(k))));
        }
        color = HandleColor * handle + color * (1.0 - handle);
    }
    return color * Opacity.w;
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

#endif
