#version 450
// The stroke laid over the layer, mixed in red-yellow-blue.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_RYB_OVER
#include "StrokeComposite.glsl"
