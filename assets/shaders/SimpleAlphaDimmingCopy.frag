#version 450
// Dimmed copy: the premultiplied source at half strength (colour and alpha alike).
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D Source;

void main() {
    Color = texture(Source, TexCoord) * 0.5;
}
