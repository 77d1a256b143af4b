#version 450
// The Gaussian tip lays solid colour, in red-yellow-blue.
#extension GL_GOOGLE_include_directive : require
#define TIP_GAUSS
#define OP_RYB_SOLID
#include "DabFamily.glsl"
