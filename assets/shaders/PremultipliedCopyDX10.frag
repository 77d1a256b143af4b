#version 450
// Copy of a straight-alpha source into premultiplied pixels, with a transfer-curve
// conversion (slot 3).
#extension GL_GOOGLE_include_directive : require
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D Source;

#include "TextureCopy.glsl"

void main() {
    vec4 c = texture(Source, TexCoord);
    Color = vec4(ConvertCurve(c.rgb) * c.a, c.a);
}
