#version 450
// Plain copy: the source texel through the sampler bound at slot 0.
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D Source;

void main() {
    Color = texture(Source, TexCoord);
}
