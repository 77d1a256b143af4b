#version 450
// The stroke buffer blended into the layer through the stroke's blend mode, inside the mask shape.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_GENERIC_CROSS_FADE
#define WITH_SHAPE
#include "StrokeComposite.glsl"
