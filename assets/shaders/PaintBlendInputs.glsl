// Inputs shared by the region paint shaders: the backdrop (slot 0) and the source
// (slot 1), both premultiplied and of the target's size, and the 128-byte paint block
// whose first weight scales the source and whose second weight scales the backdrop.

layout(binding = 0) uniform sampler2D Backdrop;
layout(binding = 1) uniform sampler2D Source;

layout(std140, binding = 0) uniform PaintBlendBlock {
    vec4 PaintBlock[8];  // [0].xy image size, [1].w first weight, [4].x second weight,
                         // [4].z dither value, [4].w value range
};

layout(location = 0) out vec4 Color;

vec4 WeightedSource() {
    return texelFetch(Source, ivec2(gl_FragCoord.xy), 0) * clamp(PaintBlock[1].w, 0.0, 1.0);
}

vec4 WeightedBackdrop() {
    return texelFetch(Backdrop, ivec2(gl_FragCoord.xy), 0) * clamp(PaintBlock[4].x, 0.0, 1.0);
}
