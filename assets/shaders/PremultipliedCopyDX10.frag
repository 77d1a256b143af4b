#version 450
// Copy of a straight-alpha source into premultiplied pixels, with a transfer-curve
// conversion (slot 3).
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D Source;

layout(std140, binding = 3) uniform TextureCopyBlock {
    float SourceB;               // 0
    float SourceC;               // 4
    float SourceA;               // 8
    float SourceGamma;           // 12
    float DestinationB;          // 16
    float DestinationD;          // 20
    float DestinationA;          // 24
    float DestinationGamma;      // 28
    uint SourceCurveMode;        // 32
    uint DestinationCurveMode;   // 36
};

// Transfer curves. Mode 0 is linear light; every other mode is a power segment
// ((v + a) / (1 + a))^gamma above the threshold and a linear segment v / b below it.
float DecodeChannel(float v, uint mode, float a, float b, float c, float gamma) {
    if (mode == 0u) {
        return v;
    }
    float s = sign(v);
    v = abs(v);
    float lin = (v <= c && b > 0.0) ? v / b : pow((v + a) / (1.0 + a), gamma);
    return s * lin;
}

float EncodeChannel(float v, uint mode, float a, float b, float d, float gamma) {
    if (mode == 0u) {
        return v;
    }
    float s = sign(v);
    v = abs(v);
    float enc = (v <= d) ? v * b : (1.0 + a) * pow(v, 1.0 / gamma) - a;
    return s * enc;
}

// Straight colour from the source's curve into the destination's.
vec3 ConvertCurve(vec3 rgb) {
    if (SourceCurveMode == DestinationCurveMode && SourceA == DestinationA && SourceB == DestinationB &&
        SourceGamma == DestinationGamma) {
        return rgb;
    }
    vec3 lin = vec3(DecodeChannel(rgb.r, SourceCurveMode, SourceA, SourceB, SourceC, SourceGamma),
                    DecodeChannel(rgb.g, SourceCurveMode, SourceA, SourceB, SourceC, SourceGamma),
                    DecodeChannel(rgb.b, SourceCurveMode, SourceA, SourceB, SourceC, SourceGamma));
    return vec3(EncodeChannel(lin.r, DestinationCurveMode, DestinationA, DestinationB, DestinationD, DestinationGamma),
                EncodeChannel(lin.g, DestinationCurveMode, DestinationA, DestinationB, DestinationD, DestinationGamma),
                EncodeChannel(lin.b, DestinationCurveMode, DestinationA, DestinationB, DestinationD, DestinationGamma));
}

// Premultiplied colour converted with its straight channels.
vec4 ConvertPremultiplied(vec4 c) {
    if (c.a <= 0.0) {
        return vec4(0.0);
    }
    return vec4(ConvertCurve(c.rgb / c.a) * c.a, c.a);
}

void main() {
    vec4 c = texture(Source, TexCoord);
    Color = vec4(ConvertCurve(c.rgb) * c.a, c.a);
}
