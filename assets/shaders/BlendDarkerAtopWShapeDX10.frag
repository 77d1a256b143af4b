#version 450
// The stroke laid over the layer where it darkens it, keeping the layer's alpha, inside the mask shape.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_DARKER
#define ATOP
#define WITH_SHAPE
#include "StrokeComposite.glsl"
