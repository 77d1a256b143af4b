#version 450
// One layer of blend mode 5 (Overlay) at slot 0 over the blend so far at slot 1.
#define SINGLE_MODE 5
#extension GL_GOOGLE_include_directive : require
#include "LayerCompositing.glsl"
