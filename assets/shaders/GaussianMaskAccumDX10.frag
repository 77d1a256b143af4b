#version 450
// The Gaussian tip's mask, accumulating toward the tip opacity.
#extension GL_GOOGLE_include_directive : require
#define TIP_GAUSS
#define OP_MASK_ACCUM
#include "DabFamily.glsl"
