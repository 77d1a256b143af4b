#version 450
// The stroke over the layer through the stroke's blend mode, keeping the layer's alpha.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_OVER
#define ATOP
#include "StrokeComposite.glsl"
