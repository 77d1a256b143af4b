#version 450
// The stroke buffer blended into the layer through the stroke's blend mode, keeping the layer's alpha, inside the mask shape.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_GENERIC_CROSS_FADE
#define ATOP
#define WITH_SHAPE
#include "StrokeComposite.glsl"
