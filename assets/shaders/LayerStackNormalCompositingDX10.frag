#version 450
// Up to 17 layers, all blended as Normal with their opacities.
#define LAYER_INPUTS 17
#define WRITE_THROUGH 0
#define WRITE_BELOW 0
#define BELOW_TARGET 1
#define NORMAL_ONLY 1
#extension GL_GOOGLE_include_directive : require
#include "LayerCompositing.glsl"
