#version 450
// The Gaussian tip adding pigment density.
#extension GL_GOOGLE_include_directive : require
#define TIP_GAUSS
#define OP_DENSITY_ADD
#include "DabFamily.glsl"
