#version 450
// The image tip lays solid colour.
#extension GL_GOOGLE_include_directive : require
#define TIP_IMAGE
#define OP_SOLID
#include "DabFamily.glsl"
