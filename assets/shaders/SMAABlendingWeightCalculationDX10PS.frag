#version 450
// Weight pass of the fill smoothing: for every pixel on an upper (green) or left (red)
// edge, follows the edge both ways to its ends, reads which way the edges crossing it
// there turn, and looks up in the area table how much of this pixel the ideal line
// through that stair step covers (less where the run ends in a corner of the shape). Out: red and green the shares to blend across the
// upper edge, blue and alpha across the left edge.
// Bindings: slot 0 the edges (linear sampler: one fetch reads two pixels of the edge
// and two of the row or column beside it), slot 1 the 64 x 16 search table (read by entry), slot 2
// the 160 x 560 area table (linear).
#extension GL_GOOGLE_include_directive : require
#include "EdgeSmoothing.glsl"
layout(location = 0) in vec2 TexCoord;
layout(location = 0) out vec4 Weights;
layout(binding = 0) uniform sampler2D EdgesTexture;
layout(binding = 1) uniform sampler2D SearchTable;
layout(binding = 2) uniform sampler2D AreaTable;

// How many pixels short of the fetch the edge really ended, from the bilinear mix of
// edge bits the search stopped on (offset 0: leftwards, 0.5: rightwards). The mix is
// meant to land on one table entry; it is snapped to it, since filtering with 8-bit
// weights (as some GPUs do) leaves it a little off the entry's centre.
float SearchLength(vec2 e, float offset) {
    vec2 scale = kSearchTableFullSize * vec2(0.5, -1.0) + vec2(-1.0, 1.0);
    vec2 bias = kSearchTableFullSize * vec2(offset, 1.0) + vec2(0.5, -0.5);
    ivec2 entry = ivec2(round(scale * e + bias - 0.5));
    return texelFetch(SearchTable, clamp(entry, ivec2(0), ivec2(kSearchTableSize) - 1), 0).r;
}

// The searches step two pixels at a time while the fetched pair still lies on the edge
// (followed value above 0.8281) and no crossing edge was met.
float SearchXLeft(vec2 coord, float end) {
    vec2 e = vec2(0.0, 1.0);
    while (coord.x > end && e.g > 0.8281 && e.r == 0.0) {
        e = textureLod(EdgesTexture, coord, 0.0).rg;
        coord.x -= 2.0 * Metrics.x;
    }
    float offset = 3.25 - (255.0 / 127.0) * SearchLength(e, 0.0);
    return coord.x + Metrics.x * offset;
}

float SearchXRight(vec2 coord, float end) {
    vec2 e = vec2(0.0, 1.0);
    while (coord.x < end && e.g > 0.8281 && e.r == 0.0) {
        e = textureLod(EdgesTexture, coord, 0.0).rg;
        coord.x += 2.0 * Metrics.x;
    }
    float offset = 3.25 - (255.0 / 127.0) * SearchLength(e, 0.5);
    return coord.x - Metrics.x * offset;
}

float SearchYUp(vec2 coord, float end) {
    vec2 e = vec2(1.0, 0.0);
    while (coord.y > end && e.r > 0.8281 && e.g == 0.0) {
        e = textureLod(EdgesTexture, coord, 0.0).rg;
        coord.y -= 2.0 * Metrics.y;
    }
    float offset = 3.25 - (255.0 / 127.0) * SearchLength(e.gr, 0.0);
    return coord.y + Metrics.y * offset;
}

float SearchYDown(vec2 coord, float end) {
    vec2 e = vec2(1.0, 0.0);
    while (coord.y < end && e.r > 0.8281 && e.g == 0.0) {
        e = textureLod(EdgesTexture, coord, 0.0).rg;
        coord.y += 2.0 * Metrics.y;
    }
    float offset = 3.25 - (255.0 / 127.0) * SearchLength(e.gr, 0.5);
    return coord.y - Metrics.y * offset;
}

// The area table's answer for the square roots of the distances to both ends and the
// crossing edges there (each 0, 0.25, 0.75 or 1: none, one side, the other, both).
vec2 Area(vec2 sqrtDistance, float e1, float e2) {
    vec2 coord = kAreaMaxDistance * round(4.0 * vec2(e1, e2)) + sqrtDistance;
    return textureLod(AreaTable, (coord + 0.5) / kAreaTableSize, 0.0).rg;
}

// Where the edge run ends in a corner of the mask rather than a stair step, most of the
// blend is taken back so that corners of filled shapes stay nearly sharp. coords: the
// two ends' fetch positions (x, y and z, w), d: the distances to them.
void KeepHorizontalCorners(inout vec2 weights, vec4 coords, vec2 d) {
    vec2 nearer = step(d.xy, d.yx);
    vec2 rounding = (1.0 - kCornerRounding) * nearer / (nearer.x + nearer.y);
    vec2 factor = vec2(1.0);
    factor.x -= rounding.x * textureLodOffset(EdgesTexture, coords.xy, 0.0, ivec2(0, 1)).r;
    factor.x -= rounding.y * textureLodOffset(EdgesTexture, coords.zw, 0.0, ivec2(1, 1)).r;
    factor.y -= rounding.x * textureLodOffset(EdgesTexture, coords.xy, 0.0, ivec2(0, -2)).r;
    factor.y -= rounding.y * textureLodOffset(EdgesTexture, coords.zw, 0.0, ivec2(1, -2)).r;
    weights *= clamp(factor, 0.0, 1.0);
}

void KeepVerticalCorners(inout vec2 weights, vec4 coords, vec2 d) {
    vec2 nearer = step(d.xy, d.yx);
    vec2 rounding = (1.0 - kCornerRounding) * nearer / (nearer.x + nearer.y);
    vec2 factor = vec2(1.0);
    factor.x -= rounding.x * textureLodOffset(EdgesTexture, coords.xy, 0.0, ivec2(1, 0)).g;
    factor.x -= rounding.y * textureLodOffset(EdgesTexture, coords.zw, 0.0, ivec2(1, 1)).g;
    factor.y -= rounding.x * textureLodOffset(EdgesTexture, coords.xy, 0.0, ivec2(-2, 0)).g;
    factor.y -= rounding.y * textureLodOffset(EdgesTexture, coords.zw, 0.0, ivec2(-2, 1)).g;
    weights *= clamp(factor, 0.0, 1.0);
}

void main() {
    vec2 pixel = TexCoord * Metrics.zw;
    vec4 offset0 = TexCoord.xyxy + Metrics.xyxy * vec4(-0.25, -0.125, 1.25, -0.125);
    vec4 offset1 = TexCoord.xyxy + Metrics.xyxy * vec4(-0.125, -0.25, -0.125, 1.25);
    vec4 ends = vec4(offset0.xz, offset1.yw) + Metrics.xxyy * vec4(-2.0, 2.0, -2.0, 2.0) * kMaxSearchSteps;

    vec4 weights = vec4(0.0);
    vec2 e = texelFetch(EdgesTexture, ivec2(gl_FragCoord.xy), 0).rg;
    if (e.g > 0.0) {
        // Upper edge: along the row.
        vec3 coords;
        coords.x = SearchXLeft(offset0.xy, ends.x);
        coords.y = offset1.y;
        coords.z = SearchXRight(offset0.zw, ends.y);
        vec2 d = abs(round(Metrics.zz * coords.xz - pixel.xx));
        float e1 = textureLod(EdgesTexture, coords.xy, 0.0).r;
        float e2 = textureLodOffset(EdgesTexture, coords.zy, 0.0, ivec2(1, 0)).r;
        weights.rg = Area(sqrt(d), e1, e2);
        KeepHorizontalCorners(weights.rg, vec4(coords.x, TexCoord.y, coords.z, TexCoord.y), d);
    }
    if (e.r > 0.0) {
        // Left edge: along the column.
        vec3 coords;
        coords.y = SearchYUp(offset1.xy, ends.z);
        coords.x = offset0.x;
        coords.z = SearchYDown(offset1.zw, ends.w);
        vec2 d = abs(round(Metrics.ww * coords.yz - pixel.yy));
        float e1 = textureLod(EdgesTexture, coords.xy, 0.0).g;
        float e2 = textureLodOffset(EdgesTexture, coords.xz, 0.0, ivec2(0, 1)).g;
        weights.ba = Area(sqrt(d), e1, e2);
        KeepVerticalCorners(weights.ba, vec4(TexCoord.x, coords.y, TexCoord.x, coords.z), d);
    }
    Weights = weights;
}
