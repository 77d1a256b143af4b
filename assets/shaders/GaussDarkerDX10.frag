#version 450
// The Gaussian tip's colour where it is darker than the canvas.
#extension GL_GOOGLE_include_directive : require
#define TIP_GAUSS
#define OP_DARKER
#include "DabFamily.glsl"
