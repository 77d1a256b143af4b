#version 450
// The stroke added to the layer in red-yellow-blue, keeping the layer's alpha.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_RYB_ADD
#define ATOP
#include "StrokeComposite.glsl"
