// Distances to lines, segments and curves in target pixels, and the coverage of an
// antialiased stroke of a given width about them.
//   #extension GL_GOOGLE_include_directive : require
//   #include "LineShapes.glsl"
#ifndef TAMBORELLE_LINE_SHAPES_GLSL
#define TAMBORELLE_LINE_SHAPES_GLSL

float SegmentDistance(vec2 p, vec2 a, vec2 b) {
    vec2 ab = b - a;
    float len2 = dot(ab, ab);
    float t = len2 > 0.0 ? clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return length(p - (a + ab * t));
}

// Distance to the infinite line through a and b (to a itself when they coincide).
float LineDistance(vec2 p, vec2 a, vec2 b) {
    vec2 ab = b - a;
    float len = length(ab);
    return len > 0.0 ? abs(ab.x * (p.y - a.y) - ab.y * (p.x - a.x)) / len : length(p - a);
}

// Distance to the quadratic Bezier curve from a through the control point b to c, as the
// distance to 48 chords of it (well under a tenth of a pixel off for on-screen sizes).
float QuadraticCurveDistance(vec2 p, vec2 a, vec2 b, vec2 c) {
    const int kChords = 48;
    float best = 1e30;
    vec2 previous = a;
    for (int i = 1; i <= kChords; ++i) {
        float t = float(i) / float(kChords);
        float u = 1.0 - t;
        vec2 next = u * u * a + 2.0 * u * t * b + t * t * c;
        best = min(best, SegmentDistance(p, previous, next));
        previous = next;
    }
    return best;
}

// Coverage of a stroke `width` pixels wide centred on a line `distance` pixels away,
// ramping over one pixel at each side.
float StrokeCoverage(float distance, float width) {
    return clamp(0.5 * width + 0.5 - distance, 0.0, 1.0);
}

#endif
