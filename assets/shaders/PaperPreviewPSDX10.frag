#version 450
// The paper as it lies on the page, over the canvas view while the paper is being moved:
// each target pixel is taken to the page and into the paper's turned frame by the
// transform block, then into the paper image (texture 0, grey in its red channel,
// sampled with wrapping) by its size, scale and offsets. The grain is shown in the
// preview colour (premultiplied), weighted by the grey times the paper's intensity, the
// grey inverted when the intensity is negative (an inverted paper).
layout(location = 0) out vec4 Color;
layout(binding = 0) uniform sampler2D Paper;

layout(std140, binding = 0) uniform PreviewBlock {
    vec4 PreviewColor;      // 0: premultiplied
    vec2 PaperImageSize;    // 16: pixels
    vec2 PaperOffsets;      // 24
    vec2 NativeTargetSize;  // 32
    vec2 Zero;              // 40
    float PaperIntensity;   // 48: negative when inverted
    float PaperLevel;       // 52
};

layout(std140, binding = 1) uniform PreviewTransformBlock {
    vec4 PixelToPaper0;     // 0: m00, m01, m10, m11
    vec2 PixelToPaper1;     // 16: tx, ty
    float PreviewScale;     // 24
    float PreviewScaleLog2; // 28
    vec2 PreviewOffsets;    // 32: fractions of the image
};

void main() {
    vec2 p = gl_FragCoord.xy;
    // Row-vector form: (x, y) -> (x m00 + y m10 + tx, x m01 + y m11 + ty).
    vec2 paper = vec2(p.x * PixelToPaper0.x + p.y * PixelToPaper0.z + PixelToPaper1.x,
                      p.x * PixelToPaper0.y + p.y * PixelToPaper0.w + PixelToPaper1.y);
    vec2 tile = max(PaperImageSize, vec2(1.0)) * max(PreviewScale, 1e-4);
    vec2 uv = paper / tile + PreviewOffsets;
    float grey = texture(Paper, uv).r;
    if (PaperIntensity < 0.0) {
        grey = 1.0 - grey;
    }
    Color = PreviewColor * clamp(grey * abs(PaperIntensity), 0.0, 1.0);
}
