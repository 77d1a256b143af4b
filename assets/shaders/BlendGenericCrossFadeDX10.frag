#version 450
// The stroke buffer blended into the layer through the stroke's blend mode.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_GENERIC_CROSS_FADE
#include "StrokeComposite.glsl"
