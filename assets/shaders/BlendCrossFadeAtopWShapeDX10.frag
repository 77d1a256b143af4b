#version 450
// The stroke buffer faded over the layer by the stroke opacity, keeping the layer's alpha, inside the mask shape.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_CROSS_FADE
#define ATOP
#define WITH_SHAPE
#include "StrokeComposite.glsl"
