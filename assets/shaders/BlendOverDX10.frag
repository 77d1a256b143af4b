#version 450
// The stroke over the layer through the stroke's blend mode.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_OVER
#include "StrokeComposite.glsl"
