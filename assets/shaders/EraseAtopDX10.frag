#version 450
// The stroke's coverage fades the layer's colour to white, keeping its alpha.
#extension GL_GOOGLE_include_directive : require
#define COMPOSITE_ERASE_TO_WHITE
#include "StrokeComposite.glsl"
