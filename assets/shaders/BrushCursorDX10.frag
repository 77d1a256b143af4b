#version 450
// The brush outline under the pen or at the view centre: a one-pixel dark line on
// the brush's ellipse (radius and radius x roundness, turned by the block's angle)
// with a light halo on either side, so that it reads on any paint. The quad
// covers the outline and a margin of two pixels.
layout(location = 0) out vec4 Color;

// 192 bytes read as 12 vec4s: the outline points start at byte 24, which a
// std140 vec2 array cannot express. Offsets in bytes:
//   0 centre (target pixels), 8 target size, 16 zero, 24 17 outline points,
//   160 radius, 164 roundness, 168 third value, 172 cos, 176 sin, 180 degrees.
layout(std140, binding = 0) uniform BrushCursorBlock {
    vec4 Data[12];
};

float Field(int byteOffset) {
    int index = byteOffset / 4;
    return Data[index / 4][index % 4];
}

void main() {
    vec2 centre = vec2(Field(0), Field(4));
    float radius = max(Field(160), 0.5);
    float roundness = clamp(Field(164), 0.01, 1.0);
    float c = Field(172);
    float s = Field(176);
    vec2 d = gl_FragCoord.xy - centre;
    // Into the brush's own axes.
    vec2 q = vec2(c * d.x + s * d.y, -s * d.x + c * d.y);
    vec2 r = vec2(radius, radius * roundness);
    float k0 = length(q / r);
    float k1 = length(q / (r * r));
    float distance = k1 > 0.0 ? abs(k0 * (k0 - 1.0) / k1) : radius;
    float line = clamp(1.5 - distance, 0.0, 1.0);
    float halo = clamp(2.5 - distance, 0.0, 1.0) * 0.6;
    // Dark line over the light halo, premultiplied.
    float alpha = line + halo * (1.0 - line);
    vec3 rgb = vec3(1.0) * halo * (1.0 - line);
    Color = vec4(rgb, alpha);
}
