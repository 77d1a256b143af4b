#version 450
// The image tip accumulates its mask toward the tip opacity, on paper.
#extension GL_GOOGLE_include_directive : require
#define TIP_IMAGE
#define PAPER
#define OP_MASK_ACCUM
#include "DabFamily.glsl"
