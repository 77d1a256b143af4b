#version 450
// The stroke buffer faded over the layer by the stroke opacity.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_CROSS_FADE
#include "StrokeComposite.glsl"
