#ifndef FILL_GLSL
#define FILL_GLSL
vec4 Fill() { return vec4(1.0); }
#endif
