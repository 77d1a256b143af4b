#version 450
// The image tip lays wet paint that picks up the canvas, mixing in red-yellow-blue.
#extension GL_GOOGLE_include_directive : require
#define TIP_IMAGE
#define RYB_MIX
#define OP_WET
#include "DabFamily.glsl"
