#version 450
// The Gaussian tip picks up and drags the paint under it, mixing in red-yellow-blue.
#extension GL_GOOGLE_include_directive : require
#define TIP_GAUSS
#define RYB_MIX
#define OP_BLENDER
#include "DabFamily.glsl"
