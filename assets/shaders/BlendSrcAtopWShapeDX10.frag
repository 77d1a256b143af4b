#version 450
// The stroke's colour over the layer, keeping the layer's alpha, inside the mask shape.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_OVER
#define ATOP
#define WITH_SHAPE
#include "StrokeComposite.glsl"
