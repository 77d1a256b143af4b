#version 450
// The brush ring drawn into its own texture (one pass over the whole texture,
// gl_FragCoord in texture pixels): up to four bands about the ring's centre,
// each the ring tint with its value as an arc. The arc leaves a gap; the part
// of it past the readout side's angle is the value, in the brush colour on the
// outermost band (the parameter the dial changes) and light grey on the
// others. The tip angle's band shows a needle at the angle instead of an arc.
// A band absent from the ring has negative radii. Output is premultiplied.
layout(location = 0) out vec4 Color;

layout(std140, binding = 0) uniform BrushRingBlock {
    vec4 RingTint;         // 0
    vec4 BrushColor;       // 16
    vec2 RingCentre;       // 32
    vec2 Band0;         // 40
    vec2 Band5;         // 48
    vec2 Band6;         // 56
    vec2 Band1;         // 64
    vec2 Band2;         // 72
    vec2 Band3;         // 80
    vec2 Band7;         // 88
    vec2 Band9;         // 96
    vec2 Band8;         // 104
    vec2 Band4;         // 112
    vec2 Band10;        // 120
    vec2 Band11;        // 128
    vec2 Arc0Start;  // 136
    vec2 Arc0End;  // 144
    vec2 Arc0Turns;  // 152
    vec2 Arc5Start;  // 160
    vec2 Arc5End;  // 168
    vec2 Arc5Turns;  // 176
    vec2 Arc6Start;  // 184
    vec2 Arc6End;  // 192
    vec2 Arc6Turns;  // 200
    vec2 Arc1Start;  // 208
    vec2 Arc1End;  // 216
    vec2 Arc1Turns;  // 224
    vec2 Arc2Start;  // 232
    vec2 Arc2End;  // 240
    vec2 Arc2Turns;  // 248
    vec2 Arc7Start;  // 256
    vec2 Arc7End;  // 264
    vec2 Arc7Turns;  // 272
    vec2 Arc9Start;  // 280
    vec2 Arc9End;  // 288
    vec2 Arc9Turns;  // 296
    vec2 Arc8Start;  // 304
    vec2 Arc8End;  // 312
    vec2 Arc8Turns;  // 320
    vec2 Arc4Start;  // 328
    vec2 Arc4End;  // 336
    vec2 Arc4Turns;  // 344
    vec2 Arc10Start;  // 352
    vec2 Arc10End;  // 360
    vec2 Arc10Turns;  // 368
    vec2 Arc11Start;  // 376
    vec2 Arc11End;  // 384
    vec2 Arc11Turns;  // 392
    vec2 RingTextureSize;  // 400
    vec2 ReadoutAnchor;  // 408
    vec2 BaseAngle;  // 416
    vec2 NeedleOuter;  // 424
    vec2 NeedleInner;  // 432
    vec2 PaperSize;  // 440
    float ReadoutSpacing;  // 448
    float Fraction0;  // 452
    float Fraction5;  // 456
    float Fraction6;  // 460
    float Fraction1;  // 464
    float Fraction2;  // 468
    float Fraction7;  // 472
    float Fraction9;  // 476
    float Fraction8;  // 480
    float Fraction4;  // 484
    float Fraction10;  // 488
    float Fraction11;  // 492
    float Slider0;  // 496
    float Slider5;  // 500
    float Slider6;  // 504
    float Slider1;  // 508
    float Slider2;  // 512
    float Slider3;  // 516
    float Slider9;  // 520
    float Slider7;  // 524
    float Slider8;  // 528
    float Slider4;  // 532
    float Slider10;  // 536
    float Slider11;  // 540
    float BaseTurn;  // 544
    float HoleRadius;  // 548
};

const float kTwoPi = 6.28318530718;

vec4 Over(vec4 top, vec4 below) {
    return top + below * (1.0 - top.a);
}

// How much of the pixel at distance d lies between the two radii.
float Radial(float d, vec2 radii) {
    return clamp(d - radii.x + 0.5, 0.0, 1.0) * clamp(radii.y - d + 0.5, 0.0, 1.0);
}

// The value's colour on a band.
vec4 ValueColor(bool outermost) {
    return outermost ? BrushColor : vec4(0.8, 0.8, 0.8, 1.0);
}

vec4 ArcBand(vec2 q, vec2 radii, vec2 turns, float fraction, float slider, float outermost) {
    if (radii.x < 0.0) {
        return vec4(0.0);
    }
    float d = length(q);
    float cover = Radial(d, radii);
    if (cover <= 0.0) {
        return vec4(0.0);
    }
    // Turns clockwise on screen from the arc's start, and pixels per turn on
    // the band's middle line.
    float t = fract(atan(q.y, q.x) / kTwoPi - turns.x);
    float perTurn = kTwoPi * 0.5 * (radii.x + radii.y);
    float onArc = clamp((fraction - t) * perTurn + 0.5, 0.0, 1.0);
    float onValue = onArc * clamp((t - (1.0 - slider) * fraction) * perTurn + 0.5, 0.0, 1.0);
    vec4 band = Over(vec4(0.3, 0.3, 0.3, 0.3) * onArc, RingTint);
    band = Over(ValueColor(abs(radii.y - outermost) < 0.25) * onValue, band);
    return band * cover;
}

float SegmentDistance(vec2 p, vec2 a, vec2 b) {
    vec2 ab = b - a;
    float len2 = dot(ab, ab);
    float t = len2 > 0.0 ? clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return length(p - (a + t * ab));
}

vec4 NeedleBand(vec2 p, vec2 q, float outermost) {
    if (Band3.x < 0.0) {
        return vec4(0.0);
    }
    float cover = Radial(length(q), Band3);
    if (cover <= 0.0) {
        return vec4(0.0);
    }
    float needle = clamp(1.5 - SegmentDistance(p, NeedleInner, NeedleOuter), 0.0, 1.0);
    return Over(ValueColor(abs(Band3.y - outermost) < 0.25) * needle, RingTint) * cover;
}

void main() {
    vec2 p = gl_FragCoord.xy;
    vec2 q = p - RingCentre;
    float outermost = max(max(max(Band0.y, Band1.y), max(Band2.y, Band3.y)),
                          max(max(max(Band4.y, Band5.y), max(Band6.y, Band7.y)),
                              max(max(Band8.y, Band9.y), max(Band10.y, Band11.y))));
    vec4 color = NeedleBand(p, q, outermost);
    color = Over(ArcBand(q, Band0, Arc0Turns, Fraction0, Slider0, outermost), color);
    color = Over(ArcBand(q, Band5, Arc5Turns, Fraction5, Slider5, outermost), color);
    color = Over(ArcBand(q, Band6, Arc6Turns, Fraction6, Slider6, outermost), color);
    color = Over(ArcBand(q, Band1, Arc1Turns, Fraction1, Slider1, outermost), color);
    color = Over(ArcBand(q, Band2, Arc2Turns, Fraction2, Slider2, outermost), color);
    color = Over(ArcBand(q, Band7, Arc7Turns, Fraction7, Slider7, outermost), color);
    color = Over(ArcBand(q, Band9, Arc9Turns, Fraction9, Slider9, outermost), color);
    color = Over(ArcBand(q, Band8, Arc8Turns, Fraction8, Slider8, outermost), color);
    color = Over(ArcBand(q, Band4, Arc4Turns, Fraction4, Slider4, outermost), color);
    color = Over(ArcBand(q, Band10, Arc10Turns, Fraction10, Slider10, outermost), color);
    color = Over(ArcBand(q, Band11, Arc11Turns, Fraction11, Slider11, outermost), color);
    Color = color;
}
