#version 450
// A straight-alpha copy of the source (slot 0) with the selection mask (slot 4, coverage
// in red, at the source's pixel) erased from its alpha. Mode block at slot 4: y = 0 erases
// where the mask is set (the layer with a hole), y = 1 where it is clear (the selection kept).
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D Source;
layout(binding = 4) uniform sampler2D Mask;

layout(std140, binding = 4) uniform MaskModeBlock {
    ivec4 MaskMode;
};

void main() {
    vec4 s = texture(Source, TexCoord);
    ivec2 p = ivec2(TexCoord * vec2(textureSize(Source, 0)));
    float m = texelFetch(Mask, p, 0).r;
    if (MaskMode.y != 0) {
        m = 1.0 - m;
    }
    Color = vec4(s.rgb, s.a * (1.0 - m));
}
