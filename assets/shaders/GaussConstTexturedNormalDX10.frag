#version 450
// The Gaussian tip lays its colour over the canvas, on paper.
#extension GL_GOOGLE_include_directive : require
#define TIP_GAUSS
#define PAPER
#define OP_NORMAL
#include "DabFamily.glsl"
