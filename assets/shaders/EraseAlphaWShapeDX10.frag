#version 450
// The stroke's coverage taken out of the layer's alpha, inside the mask shape.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_ERASE
#define WITH_SHAPE
#include "StrokeComposite.glsl"
