#version 450
// The stroke added to the layer in red-yellow-blue.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_RYB_ADD
#include "StrokeComposite.glsl"
