#version 450
// The Gaussian tip's colour, solid up to the tip opacity.
#extension GL_GOOGLE_include_directive : require
#define TIP_GAUSS
#define OP_SOLID
#include "DabFamily.glsl"
