#version 450
// The Gaussian tip blends optical densities, on paper.
#extension GL_GOOGLE_include_directive : require
#define TIP_GAUSS
#define PAPER
#define OP_DENSITY_BLEND
#include "DabFamily.glsl"
