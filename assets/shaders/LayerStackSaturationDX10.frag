#version 450
// One layer of blend mode 20 (Saturation) at slot 0 over the blend so far at slot 1.
#define SINGLE_MODE 20
#extension GL_GOOGLE_include_directive : require
#include "LayerCompositing.glsl"
