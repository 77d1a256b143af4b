#version 450
// The image tip blends optical densities.
#extension GL_GOOGLE_include_directive : require
#define TIP_IMAGE
#define OP_DENSITY_BLEND
#include "DabFamily.glsl"
