#version 450
// The cone tip lays its colour over the canvas, on paper.
#extension GL_GOOGLE_include_directive : require
#define TIP_CONE
#define PAPER
#define OP_NORMAL
#include "DabFamily.glsl"
