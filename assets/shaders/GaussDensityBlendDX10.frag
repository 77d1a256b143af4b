#version 450
// The Gaussian tip moving pigment density toward its own.
#extension GL_GOOGLE_include_directive : require
#define TIP_GAUSS
#define OP_DENSITY_BLEND
#include "DabFamily.glsl"
