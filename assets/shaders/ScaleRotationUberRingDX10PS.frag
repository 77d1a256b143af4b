#version 450
// The navigation ring drawn into its own texture (one pass, gl_FragCoord in
// texture pixels): the scale band an arc running from light (the largest
// zoom, at its start) to dark (the smallest, at its end) with the current
// zoom in the marker direction, marked by a line across the band; the
// rotation band a ring crossed by a light needle at the canvas rotation, a
// grey dot where the page's north points. Output is premultiplied.
layout(location = 0) out vec4 Color;

layout(std140, binding = 0) uniform ScaleRotateRingBlock {
    vec4 Background;        // 0
    vec4 FixedColor;        // 16
    vec2 RingCentre;        // 32
    vec2 ScaleBand;         // 40
    vec2 RotationBand;      // 48
    vec2 ScaleArcStart;     // 56
    vec2 ScaleArcEnd;       // 64
    vec2 ScaleArcTurns;     // 72
    vec2 RingTextureSize;   // 80
    vec2 ReadoutAnchor;     // 88
    vec2 Orientation;       // 96
    vec2 NorthPoint;        // 104
    vec2 NeedleAngle;       // 112
    vec2 NeedleOuter;       // 120
    vec2 NeedleInner;       // 128
    float RotationWidth;    // 136
    float ReadoutSpacing;   // 140
    float ScaleFraction;    // 144
    float ScaleValue;       // 148
    float RotationValue;    // 152
    float OrientationTurn;  // 156
    float InnerRadius;      // 160
};

const float kTwoPi = 6.28318530718;

vec4 Over(vec4 top, vec4 below) {
    return top + below * (1.0 - top.a);
}

float Radial(float d, vec2 radii) {
    return clamp(d - radii.x + 0.5, 0.0, 1.0) * clamp(radii.y - d + 0.5, 0.0, 1.0);
}

float SegmentDistance(vec2 p, vec2 a, vec2 b) {
    vec2 ab = b - a;
    float len2 = dot(ab, ab);
    float t = len2 > 0.0 ? clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return length(p - (a + t * ab));
}

vec4 ScaleBandColor(vec2 q) {
    float d = length(q);
    float cover = Radial(d, ScaleBand);
    if (cover <= 0.0) {
        return vec4(0.0);
    }
    float t = fract(atan(q.y, q.x) / kTwoPi - ScaleArcTurns.x);
    float perTurn = kTwoPi * 0.5 * (ScaleBand.x + ScaleBand.y);
    float onArc = clamp((ScaleFraction - t) * perTurn + 0.5, 0.0, 1.0);
    float u = clamp(1.0 - t / ScaleFraction, 0.0, 1.0);
    vec4 band = Over(vec4(mix(FixedColor.rgb * 0.4, vec3(1.0), u), 1.0) * onArc, Background);
    // The marker across the band, in the marker direction.
    vec2 dir = vec2(Orientation.y, -Orientation.x);
    float across = abs(dot(q, vec2(-dir.y, dir.x)));
    float marker = dot(q, dir) > 0.0 ? clamp(1.5 - across, 0.0, 1.0) : 0.0;
    return Over(vec4(1.0, 0.6, 0.1, 1.0) * marker, band) * cover;
}

vec4 RotationBandColor(vec2 p, vec2 q) {
    float cover = Radial(length(q), RotationBand);
    if (cover <= 0.0) {
        return vec4(0.0);
    }
    float needle = clamp(2.0 - SegmentDistance(p, NeedleInner, NeedleOuter), 0.0, 1.0);
    float north = clamp(RotationWidth * 0.2 - length(p - NorthPoint) + 0.5, 0.0, 1.0);
    vec4 band = Over(FixedColor * north, Background);
    return Over(vec4(1.0) * needle, band) * cover;
}

void main() {
    vec2 p = gl_FragCoord.xy;
    vec2 q = p - RingCentre;
    Color = Over(ScaleBandColor(q), RotationBandColor(p, q));
}
