#version 450
// The stroke laid over the layer where it darkens it, keeping the layer's alpha.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_DARKER
#define ATOP
#include "StrokeComposite.glsl"
