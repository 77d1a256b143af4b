#version 450
// The undo ring drawn into its own texture (one pass over the whole texture,
// gl_FragCoord in texture pixels): one band about the centre, a grey track
// with the undone share as an arc in the ring tint, from the arc's start
// clockwise on screen for ArcValue of a turn. Output is premultiplied.
layout(location = 0) out vec4 Color;

layout(std140, binding = 0) uniform UndoRingBlock {
    vec4 RingTint;          // 0
    vec4 TrackColor;        // 16
    vec2 RingCentre;        // 32
    float InnerRadius;      // 40
    float OuterRadius;      // 44
    vec2 ArcStart;          // 48: cos, sin
    vec2 ArcEnd;            // 56
    ivec2 RingTextureSize;  // 64
    vec2 LabelAnchor;       // 72
    vec2 Orientation;       // 80
    float LabelDistance;    // 88
    float ArcValue;         // 92
    float OrientationTurn;  // 96
    float BaseRadius;       // 100
    vec2 Reserved104;       // 104
    vec2 Reserved112;       // 112
    vec2 Reserved120;       // 120
};

const float kTwoPi = 6.28318530718;

vec4 Over(vec4 top, vec4 below) {
    return top + below * (1.0 - top.a);
}

void main() {
    vec2 q = gl_FragCoord.xy - RingCentre;
    float d = length(q);
    float cover = clamp(d - InnerRadius + 0.5, 0.0, 1.0) * clamp(OuterRadius - d + 0.5, 0.0, 1.0);
    if (cover <= 0.0) {
        Color = vec4(0.0);
        return;
    }
    // Turns clockwise on screen from the arc's start.
    vec2 r = vec2(q.x * ArcStart.x + q.y * ArcStart.y, q.y * ArcStart.x - q.x * ArcStart.y);
    float t = fract(atan(r.y, r.x) / kTwoPi);
    float perTurn = kTwoPi * 0.5 * (InnerRadius + OuterRadius);
    float onArc = ArcValue >= 1.0 ? 1.0
                : ArcValue <= 0.0 ? 0.0
                : clamp((ArcValue - t) * perTurn + 0.5, 0.0, 1.0) * clamp(t * perTurn + 0.5, 0.0, 1.0);
    Color = Over(RingTint * onArc, TrackColor * 0.6) * cover;
}
