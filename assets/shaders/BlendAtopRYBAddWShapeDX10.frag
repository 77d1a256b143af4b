#version 450
// The stroke added to the layer in red-yellow-blue, keeping the layer's alpha, inside the mask shape.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_RYB_ADD
#define ATOP
#define WITH_SHAPE
#include "StrokeComposite.glsl"
