#version 450
// The image tip picks up and drags the paint under it.
#extension GL_GOOGLE_include_directive : require
#define TIP_IMAGE
#define OP_BLENDER
#include "DabFamily.glsl"
