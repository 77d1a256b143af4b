// Transfer-curve conversion of colour from the source's curve into the destination's.
// The including shader declares the curve constants first (SourceB, SourceC, SourceA,
// SourceGamma, SourceCurveMode and DestinationB, DestinationD, DestinationA,
// DestinationGamma, DestinationCurveMode), in whichever constant block it reads.
#ifndef TAMBORELLE_TRANSFER_CURVES_GLSL
#define TAMBORELLE_TRANSFER_CURVES_GLSL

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

#endif
