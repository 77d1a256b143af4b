#version 450
// The stroke over the layer through the stroke's blend mode, keeping the layer's alpha, inside the mask shape.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_OVER
#define ATOP
#define WITH_SHAPE
#include "StrokeComposite.glsl"
