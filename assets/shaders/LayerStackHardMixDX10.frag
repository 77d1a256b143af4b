#version 450
// One layer of blend mode 18 (HardMix) at slot 0 over the blend so far at slot 1.
#define SINGLE_MODE 18
#extension GL_GOOGLE_include_directive : require
#include "LayerCompositing.glsl"
