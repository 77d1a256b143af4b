#version 450
// The stroke buffer blended into the layer through the stroke's blend mode, keeping the layer's alpha.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_GENERIC_CROSS_FADE
#define ATOP
#include "StrokeComposite.glsl"
