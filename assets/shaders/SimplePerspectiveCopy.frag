#version 450
// Perspective copy: the texture coordinate is homogeneous (s, t, unused, q).
layout(location = 0) in vec4 TexCoord;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D Source;

void main() {
    Color = texture(Source, TexCoord.xy / TexCoord.w);
}
