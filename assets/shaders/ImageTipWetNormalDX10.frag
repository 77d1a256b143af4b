#version 450
// The image tip lays wet paint that picks up the canvas.
#extension GL_GOOGLE_include_directive : require
#define TIP_IMAGE
#define OP_WET
#include "DabFamily.glsl"
