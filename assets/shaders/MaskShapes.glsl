// Selection mask edits: a shape (rectangle or ellipse from the shape block) or a
// filled lasso (alpha at slot 0) rendered into a one-channel mask, alone or merged
// with the previous mask. Includers define MASK_OPERATION (0 replace, 1 combine,
// 2 intersect, 3 subtract, 4 outside, 5 exclusive or) and MASK_SOURCE (0 the shape
// block, 1 the alpha texture).
//
// Mask block (slot 0): value scales the shape's coverage; flag2 says the previous
// mask is stored inverted, flag3 that the result is to be stored inverted (the
// selection's inverted flag), so that the edit acts on the selection as the user
// sees it. Shape block (slot 1): the shape code (2 rectangle, 1 ellipse, 0 circle),
// its centre and half sizes in pixels; pixel centres inside the shape are covered.
// The result goes to both targets; the second one is the caller's preview copy.
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;
layout(location = 1) out vec4 Preview;

layout(std140, binding = 0) uniform MaskBlock {
    vec2 PointA;
    vec2 PointB;
    float Value;
    uint Flag1;
    uint Flag2;
    uint Flag3;
};

layout(std140, binding = 1) uniform ShapeMaskBlock {
    vec2 TargetSize;
    vec2 Origin;
    vec2 Centre;
    vec2 Unused0;
    float Radius;
    float Angle;
    float CosAngle;
    float SinAngle;
    float EdgePlusOne;
    float Strength;
    float HalfWidth;
    float HalfHeight;
    uint ShapeCode;
    uint RectangleFlag;
};

#if MASK_SOURCE == 1
layout(binding = 0) uniform sampler2D ShapeAlpha;
layout(binding = 1) uniform sampler2D Previous;
#else
layout(binding = 0) uniform sampler2D Previous;
#endif

float ShapeCoverage(vec2 p) {
#if MASK_SOURCE == 1
    return texelFetch(ShapeAlpha, ivec2(p), 0).r;
#else
    vec2 half_ = vec2(HalfWidth, HalfHeight);
    if (half_.x <= 0.0 || half_.y <= 0.0) {
        return 0.0;
    }
    vec2 d = p - Centre;
    if (ShapeCode == 2u) {
        return all(lessThan(abs(d), half_)) ? 1.0 : 0.0;
    }
    vec2 q = d / half_;
    return dot(q, q) <= 1.0 ? 1.0 : 0.0;
#endif
}

float Merge(float oldValue, float shape) {
#if MASK_OPERATION == 1
    return max(oldValue, shape);
#elif MASK_OPERATION == 2
    return min(oldValue, shape);
#elif MASK_OPERATION == 3
    return oldValue * (1.0 - shape);
#elif MASK_OPERATION == 4
    return shape * (1.0 - oldValue);
#elif MASK_OPERATION == 5
    return oldValue + shape - 2.0 * oldValue * shape;
#else
    return shape;
#endif
}

void main() {
    // Pixel centres: the quad covers the whole mask.
    vec2 p = TexCoord * TargetSize;
    float shape = clamp(ShapeCoverage(p) * Value, 0.0, 1.0);
    float oldValue = 0.0;
#if MASK_OPERATION != 0
    oldValue = texelFetch(Previous, ivec2(p), 0).r;
    if (Flag2 != 0u) {
        oldValue = 1.0 - oldValue;
    }
#endif
    float result = Merge(oldValue, shape);
    if (Flag3 != 0u) {
        result = 1.0 - result;
    }
    Color = vec4(result);
    Preview = vec4(result);
}
