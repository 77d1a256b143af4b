#version 450
// Test shader of the blend library: one layer of the given mode over the
// backdrop, pixel for pixel (both inputs straight, the result premultiplied).
// Drawn by the blend-mode GL test; keeps the library under the shader check.
#extension GL_GOOGLE_include_directive : require
#include "BlendModes.glsl"

layout(binding = 0) uniform sampler2D Backdrop;
layout(binding = 1) uniform sampler2D Source;
layout(std140, binding = 0) uniform Constants {
    ivec4 mode;     // x: the mode number
    vec4 opacity;   // x: the layer opacity
};
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    Color = BlendModeComposite(mode.x, texelFetch(Backdrop, p, 0), texelFetch(Source, p, 0), opacity.x);
}
