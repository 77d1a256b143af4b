#version 450
// The image tip adds its optical density, on paper.
#extension GL_GOOGLE_include_directive : require
#define TIP_IMAGE
#define PAPER
#define OP_DENSITY_ADD
#include "DabFamily.glsl"
