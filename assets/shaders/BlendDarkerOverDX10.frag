#version 450
// The stroke laid over the layer where it darkens it.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_DARKER
#include "StrokeComposite.glsl"
