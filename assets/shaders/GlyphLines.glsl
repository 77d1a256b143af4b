// Line glyphs with contrast: straight strokes from the centre of the 64-byte glyph block
// (constant slot 0, target pixels) in the premultiplied line colour, each edged by a
// one-pixel outline in the premultiplied contrast colour so that the glyph reads on any
// background.
//   #extension GL_GOOGLE_include_directive : require
//   #include "GlyphLines.glsl"
#ifndef TAMBORELLE_GLYPH_LINES_GLSL
#define TAMBORELLE_GLYPH_LINES_GLSL

#include "LineShapes.glsl"

layout(location = 0) out vec4 Color;

layout(std140, binding = 0) uniform GlyphBlock {
    vec4 GlyphColor;     // 0: premultiplied
    vec4 GlyphContrast;  // 16: premultiplied
    vec2 GlyphCentre;    // 32
    float GlyphRadius;   // 40: from the centre to a stroke's end
    float GlyphWidth;    // 44: of a stroke
    float GlyphAngle;    // 48: degrees, clockwise on screen
};

// The end of the stroke that leaves the centre at `degrees` clockwise from straight up,
// turned by the block's angle.
vec2 GlyphStrokeEnd(float degrees) {
    float a = radians(degrees + GlyphAngle);
    return GlyphCentre + GlyphRadius * vec2(sin(a), -cos(a));
}

// The glyph at the distance of this pixel from its nearest stroke: the line colour over
// the contrast outline one pixel wider on each side.
vec4 GlyphColorAt(float distance) {
    float line = StrokeCoverage(distance, GlyphWidth);
    float edge = StrokeCoverage(distance, GlyphWidth + 2.0);
    return GlyphColor * line + GlyphContrast * (edge * (1.0 - line));
}

#endif
