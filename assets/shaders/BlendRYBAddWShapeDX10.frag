#version 450
// The stroke added to the layer in red-yellow-blue, inside the mask shape.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_RYB_ADD
#define WITH_SHAPE
#include "StrokeComposite.glsl"
