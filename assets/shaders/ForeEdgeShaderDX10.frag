#version 450
// A book's fore edge: the stacked edges of the pages on one side of the open book.
// The texture coordinate runs from 0 at the book's outer edge to 1 against the
// page (the quad's source is the edge's own size in pixels); the stack fills the share of the width nearest the
// page that the side's share of the pages gives, one page edge every 3 pixels, a
// little darker towards the outside. Outside the stack nothing is drawn.
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Color;

layout(std140, binding = 0) uniform ForeEdgeBlock {
    float Fraction; // 0: the share of the book's pages on this side
    float Width;    // 4: the edge rectangle's width in whole pixels
    float Height;   // 8: its height in whole pixels
};

void main() {
    float start = floor(Width * (1.0 - clamp(Fraction, 0.0, 1.0)));
    float x = TexCoord.x * Width;
    if (x < start) {
        Color = vec4(0.0);
        return;
    }
    float line = fract((x - start) / 3.0);
    float shade = line < 0.34 ? 0.78 : 0.92;
    float depth = (x - start) / max(Width - start, 1.0);
    float v = shade * (0.85 + 0.15 * depth);
    Color = vec4(v, v * 0.98, v * 0.94, 1.0);
}
