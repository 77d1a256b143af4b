#version 450
// Up to 17 layers over a below cache in slot 0; target 1 gets the blend through the current layer.
#define LAYER_INPUTS 17
#define WRITE_THROUGH 1
#define WRITE_BELOW 0
#define BELOW_TARGET 1
#define NORMAL_ONLY 0
#extension GL_GOOGLE_include_directive : require
#include "LayerCompositing.glsl"
