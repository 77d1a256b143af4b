#version 450
// The shape of the shape block merged into the selection mask (operation 4).
#define MASK_OPERATION 4
#define MASK_SOURCE 0
#extension GL_GOOGLE_include_directive : require
#include "MaskShapes.glsl"
