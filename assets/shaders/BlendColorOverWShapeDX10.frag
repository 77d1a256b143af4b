#version 450
// The stroke's colour over the layer, inside the mask shape.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_OVER
#define WITH_SHAPE
#include "StrokeComposite.glsl"
