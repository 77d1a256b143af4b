#version 450
// The image tip adds its optical density.
#extension GL_GOOGLE_include_directive : require
#define TIP_IMAGE
#define OP_DENSITY_ADD
#include "DabFamily.glsl"
