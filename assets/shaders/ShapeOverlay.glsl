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
#include "ShapeBlock.glsl"

layout(location = 0) out vec4 Color;

float ShapeSignedDistance(vec2 p);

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
        // The mask's feather handle, when the block places one (register 25.xy).
        if (ShapeSize.x != 0.0 || ShapeSize.y != 0.0) {
            handle = max(handle, EdgeCoverage(radius - length(p - ShapeSize.xy)));
        }
        color = HandleColor * handle + color * (1.0 - handle);
    }
    return color * Opacity.w;
}

#endif
