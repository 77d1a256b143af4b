#version 450
// The cone tip accumulates its mask toward the tip opacity, on paper.
#extension GL_GOOGLE_include_directive : require
#define TIP_CONE
#define PAPER
#define OP_MASK_ACCUM
#include "DabFamily.glsl"
