#version 450
// A filled lasso (coverage at slot 0) merged into the selection mask (operation 0).
#define MASK_OPERATION 0
#define MASK_SOURCE 1
#extension GL_GOOGLE_include_directive : require
#include "MaskShapes.glsl"
