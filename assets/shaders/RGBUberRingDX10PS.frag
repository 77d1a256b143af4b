#version 450
// The colour ring in RGB mode, drawn into its own texture (one pass,
// gl_FragCoord in texture pixels): the red, green and blue bands each an arc
// from the channel's 1 to its 0 (the other two channels kept), the current
// value in the marker direction, and a marker on the edited band. Bands with
// negative radii are hidden. Output is premultiplied.
layout(location = 0) out vec4 Color;

layout(std140, binding = 0) uniform ColorRingBlock {
    vec4 Background;       // 0
    vec4 CurrentRGB;       // 16
    vec4 CurrentHSL;       // 32
    vec2 RingCentre;       // 48
    vec2 Band0;            // 56
    vec2 Band1;            // 64
    vec2 Band2;            // 72
    vec2 Band3;            // 80
    vec2 Band4;            // 88
    vec2 Band5;            // 96
    vec2 Arc1Start;        // 104
    vec2 Arc1End;          // 112
    vec2 Arc1Turns;        // 120
    vec2 Arc2Start;        // 128
    vec2 Arc2End;          // 136
    vec2 Arc2Turns;        // 144
    vec2 Arc3Start;        // 152
    vec2 Arc3End;          // 160
    vec2 Arc3Turns;        // 168
    vec2 Arc4Start;        // 176
    vec2 Arc4End;          // 184
    vec2 Arc4Turns;        // 192
    vec2 Arc5Start;        // 200
    vec2 Arc5End;          // 208
    vec2 Arc5Turns;        // 216
    vec2 RingTextureSize;  // 224
    vec2 ReadoutAnchor;    // 232
    vec2 Orientation;      // 240
    vec2 MarkerPoint;      // 248
    float MarkerHalfWidth; // 256
    float LineWidth;       // 260
    float ReadoutSpacing;  // 264
    float Fraction1;       // 268
    float Fraction2;       // 272
    float Fraction3;       // 276
    float Fraction4;       // 280
    float Fraction5;       // 284
    float OrientationTurn; // 288
    float InnerRadius;     // 292
};

const float kTwoPi = 6.28318530718;

vec4 Over(vec4 top, vec4 below) {
    return top + below * (1.0 - top.a);
}

// How much of the pixel at distance d lies between the two radii.
float Radial(float d, vec2 radii) {
    return clamp(d - radii.x + 0.5, 0.0, 1.0) * clamp(radii.y - d + 0.5, 0.0, 1.0);
}

vec3 HslToRgb(float h, float s, float l) {
    vec3 k = mod(vec3(0.0, 8.0, 4.0) + h * 12.0, 12.0);
    float a = s * min(l, 1.0 - l);
    return l - a * max(min(min(k - 3.0, 9.0 - k), 1.0), -1.0);
}

// The colour at channel value u of the red (3), green (4) or blue (5) band.
vec3 Gradient(int kind, float u) {
    vec3 c = CurrentRGB.rgb;
    c[kind - 3] = u;
    return c;
}

// A band whose colour runs along an arc from the channel at 1 (its start) to
// 0 (its end); the gap past the end shows the background alone.
vec4 ArcBand(vec2 q, vec2 radii, vec2 turns, float fraction, int kind) {
    if (radii.x < 0.0) {
        return vec4(0.0);
    }
    float cover = Radial(length(q), radii);
    if (cover <= 0.0) {
        return vec4(0.0);
    }
    float t = fract(atan(q.y, q.x) / kTwoPi - turns.x);
    float perTurn = kTwoPi * 0.5 * (radii.x + radii.y);
    float onArc = clamp((fraction - t) * perTurn + 0.5, 0.0, 1.0);
    float u = clamp(1.0 - t / fraction, 0.0, 1.0);
    vec3 c = Gradient(kind, u);
    return Over(vec4(c, 1.0) * onArc, Background) * cover;
}

// The edited band's marker: a ring of the line width round the marker point
// filled with the current colour.
vec4 Marker(vec2 p) {
    float d = length(p - MarkerPoint);
    float fill = clamp(MarkerHalfWidth - LineWidth * 0.5 - d + 0.5, 0.0, 1.0);
    float line = clamp(LineWidth * 0.5 - abs(d - MarkerHalfWidth) + 0.5, 0.0, 1.0);
    return Over(vec4(1.0) * line, vec4(CurrentRGB.rgb, 1.0) * fill);
}

void main() {
    vec2 p = gl_FragCoord.xy;
    vec2 q = p - RingCentre;
    vec4 color = ArcBand(q, Band3, Arc3Turns, Fraction3, 3);
    color = Over(ArcBand(q, Band4, Arc4Turns, Fraction4, 4), color);
    color = Over(ArcBand(q, Band5, Arc5Turns, Fraction5, 5), color);
    Color = Over(Marker(p), color);
}
