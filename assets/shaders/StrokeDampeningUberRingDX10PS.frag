#version 450
// The smoothing ring drawn into its own texture (one pass over the whole
// texture, gl_FragCoord in texture pixels): two bands about the centre, each
// a grey track with its amount's arc in the ring tint; the part of the arc
// past the amount's mark is light grey. Output is premultiplied.
layout(location = 0) out vec4 Color;

layout(std140, binding = 0) uniform SmoothingRingBlock {
    vec4 RingTint;               // 0
    vec4 TrackColor;             // 16
    vec2 RingCentre;             // 32
    vec2 DampeningRadii;         // 40
    vec2 DampeningStart;         // 48
    vec2 DampeningEnd;           // 56
    vec2 DampeningTurns;         // 64
    vec2 SensitivityRadii;       // 72
    vec2 SensitivityStart;       // 80
    vec2 SensitivityEnd;         // 88
    vec2 SensitivityTurns;       // 96
    ivec2 RingTextureSize;       // 104
    vec2 LabelAnchor;            // 112
    vec2 Orientation;            // 120
    vec2 Reserved128;            // 128
    vec2 Reserved136;            // 136
    vec2 Reserved144;            // 144
    vec2 Reserved152;            // 152
    float Reserved160;           // 160
    float LabelDistance;         // 164
    float DampeningFraction;     // 168
    float SensitivityFraction;   // 172
    float DampeningAmount;       // 176
    float SensitivityAmount;     // 180
    float OrientationTurn;       // 184
    float BaseRadius;            // 188
};

const float kTwoPi = 6.28318530718;

vec4 Over(vec4 top, vec4 below) {
    return top + below * (1.0 - top.a);
}

vec4 AmountBand(vec2 q, vec2 radii, vec2 turns, float fraction, float amount) {
    float d = length(q);
    float cover = clamp(d - radii.x + 0.5, 0.0, 1.0) * clamp(radii.y - d + 0.5, 0.0, 1.0);
    if (cover <= 0.0) {
        return vec4(0.0);
    }
    float t = fract(atan(q.y, q.x) / kTwoPi - turns.x);
    float perTurn = kTwoPi * 0.5 * (radii.x + radii.y);
    float onArc = clamp((fraction - t) * perTurn + 0.5, 0.0, 1.0);
    float onValue = onArc * clamp((t - (1.0 - amount) * fraction) * perTurn + 0.5, 0.0, 1.0);
    vec4 band = Over(RingTint * onArc, TrackColor * 0.6);
    band = Over(vec4(0.8, 0.8, 0.8, 1.0) * onValue, band);
    return band * cover;
}

void main() {
    vec2 q = gl_FragCoord.xy - RingCentre;
    vec4 color = AmountBand(q, DampeningRadii, DampeningTurns, DampeningFraction, DampeningAmount);
    Color = Over(AmountBand(q, SensitivityRadii, SensitivityTurns, SensitivityFraction, SensitivityAmount),
                 color);
}
