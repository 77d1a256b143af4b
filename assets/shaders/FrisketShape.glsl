// The mask shape (constant slot 2, 576 bytes): its coverage of a page pixel,
// smoothed over one pixel, and the premultiplied fill colour it carries. Kinds:
// 3 square, 4 triangle, 5 circle, 6 ellipse, 7 rectangle; the line kinds (0, 1,
// 2) keep the side above the line through the centre.
layout(std140, binding = 2) uniform FrisketShapeBlock {
    vec2 ShapeTargetSize;   // 0
    vec2 ShapeCentre;       // 8
    vec2 ShapeHalfSize;     // 16
    float ShapeAngle;       // 24, degrees
    float ShapeCos;         // 28
    float ShapeSin;         // 32
    uint ShapeKind;         // 36
    uint ShapeOutside;      // 40
    uint ShapeActive;       // 44
    vec4 ShapeColor;        // 48, premultiplied
    vec4 ShapePoints[3];    // 64
};

float Inside(float distanceInside) {
    return clamp(distanceInside + 0.5, 0.0, 1.0);
}

float ShapeCoverage(vec2 pixel) {
    vec2 d = pixel - ShapeCentre;
    vec2 q = vec2(d.x * ShapeCos + d.y * ShapeSin, -d.x * ShapeSin + d.y * ShapeCos);
    float w = ShapeHalfSize.x;
    float h = ShapeHalfSize.y;
    float inside;
    if (ShapeKind == 3u) {
        inside = Inside(w - abs(q.x)) * Inside(w - abs(q.y));
    } else if (ShapeKind == 7u) {
        inside = Inside(w - abs(q.x)) * Inside(h - abs(q.y));
    } else if (ShapeKind == 5u) {
        inside = Inside(w - length(q));
    } else if (ShapeKind == 6u) {
        vec2 r = max(vec2(w, h), vec2(1e-6));
        float k = length(q / r);
        float g = length(q / (r * r));
        float dist = g > 0.0 ? k * (k - 1.0) / g : -min(r.x, r.y);
        inside = Inside(-dist);
    } else if (ShapeKind == 4u) {
        // Apex up, circumradius w: three edges at the inradius w / 2.
        float r = 0.5 * w;
        inside = Inside(r - q.y) * Inside(r - dot(q, vec2(0.8660254, -0.5))) *
                 Inside(r - dot(q, vec2(-0.8660254, -0.5)));
    } else {
        inside = Inside(-q.y);
    }
    return ShapeOutside != 0u ? 1.0 - inside : inside;
}
