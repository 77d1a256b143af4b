#version 450
// The image tip lays the darker of its colour and the canvas.
#extension GL_GOOGLE_include_directive : require
#define TIP_IMAGE
#define OP_DARKER
#include "DabFamily.glsl"
