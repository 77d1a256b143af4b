#version 450
// The Gaussian tip adds its optical density, on paper.
#extension GL_GOOGLE_include_directive : require
#define TIP_GAUSS
#define PAPER
#define OP_DENSITY_ADD
#include "DabFamily.glsl"
