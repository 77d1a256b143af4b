#version 450
// The stroke buffer faded over the layer by the stroke opacity, keeping the layer's alpha.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_CROSS_FADE
#define ATOP
#include "StrokeComposite.glsl"
