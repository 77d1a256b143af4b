#version 450
// The image tip picks up and drags the paint under it, on paper, mixing in red-yellow-blue.
#extension GL_GOOGLE_include_directive : require
#define TIP_IMAGE
#define PAPER
#define RYB_MIX
#define OP_BLENDER
#include "DabFamily.glsl"
