#version 450
// The stroke laid over the layer, mixed in red-yellow-blue, inside the mask shape.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_RYB_OVER
#define WITH_SHAPE
#include "StrokeComposite.glsl"
