#version 450
// The source's coverage (alpha) painted in the colour of constant slot 0, premultiplied.
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D Source;

layout(std140, binding = 0) uniform ColorBlock {
    vec4 SubstituteColor;  // straight red, green, blue, alpha
};

void main() {
    float coverage = texture(Source, TexCoord).a * SubstituteColor.a;
    Color = vec4(SubstituteColor.rgb * coverage, coverage);
}
