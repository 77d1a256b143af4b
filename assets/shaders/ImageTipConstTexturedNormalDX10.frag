#version 450
// The image tip lays its colour over the canvas, on paper.
#extension GL_GOOGLE_include_directive : require
#define TIP_IMAGE
#define PAPER
#define OP_NORMAL
#include "DabFamily.glsl"
