// The dab passes' constant blocks (std140), byte for byte the C++ blocks of
// src/tools/DabBatchBlocks.h: every vec4 of a batch holds one value for each
// of its four dabs. A pass lays up to DAB_BATCHES batches in order; the first
// batch whose count is 0 ends them.

struct DabBatch {
    vec4 OuterRadius;
    vec4 Radius;
    vec4 TipMipLevel;
    vec4 Roundness;
    vec4 Hardness;  // 1 - feather
    vec4 CosAngle;  // cos(-angle)
    vec4 SinAngle;  // sin(-angle)
    vec4 TipOpacity;
    vec4 Accumulation;
    vec4 Penetration;
    vec4 TipOpacityTilt;
    vec4 PenetrationTilt;
    vec4 HardnessTilt;
    vec4 AccumulationTilt;
    vec4 TiltShading;
    vec4 DabColor[4];
    vec4 DabCenter[4];  // target pixels, + 0.5
    vec4 PaperMatrix[4];
    vec4 PaperParams[4];
    vec4 DabFlips[4];  // scale x, scale y, flipped x, flipped y
    vec4 TipInfo;      // pixel width, pixel height, scale x, scale y
    vec2 TipAspect;
    float Bleed;
    float BleedOrShadedResaturation;
    float Resaturation;
    float ResaturationOrShadedBleed;
    float StrokeRandom;
    int DabCount;  // 0 ends the pass
    vec4 BatchReserved[2];
};

// A pass's batches; the one-dab-per-quad form of the blended pass holds more.
#ifndef DAB_BATCHES
#define DAB_BATCHES 16
#endif

layout(std140, binding = 0) uniform DabBlock {
    DabBatch Batches[DAB_BATCHES];
};

layout(std140, binding = 2) uniform DabTargetBlock {
    vec2 TargetSize;
    vec2 PickupSize;
    float MaxChannelValue;
    float TransferB0;
    float TransferC0;
    float TransferA0;
    float TransferGamma0;
    float TransferB1;
    float TransferD1;
    float TransferA1;
    float TransferGamma1;
    int CurveMode0;
    int CurveMode1;
    int StoreSteps;  // how the target rounds: 255 or 65535 steps, -1 half floats, 0 exact
};
