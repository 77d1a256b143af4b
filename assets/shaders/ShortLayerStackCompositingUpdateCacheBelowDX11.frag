#version 450
// Up to 17 layers; target 1 through the current layer, target 2 through the last layer below it.
#define LAYER_INPUTS 17
#define WRITE_THROUGH 1
#define WRITE_BELOW 1
#define BELOW_TARGET 2
#define NORMAL_ONLY 0
#extension GL_GOOGLE_include_directive : require
#include "LayerCompositing.glsl"
