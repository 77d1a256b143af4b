#version 450
// The page's grid over the page: one-pixel major and minor lines every spacing,
// counted in page pixels from the page's origin, so that they turn, zoom and
// mirror with the page. Target pixels map to page pixels through two rows;
// nothing is drawn beyond the page. Premultiplied colours; major over minor.
layout(location = 0) out vec4 Color;

layout(std140, binding = 0) uniform GridBlock {
    vec4 MajorColor;  // 0
    vec4 MinorColor;  // 16
    vec4 ToPageX;     // 32: page x = dot(xy, p) + z
    vec4 ToPageY;     // 48
    vec4 Spacing;     // 64: major x, y, minor x, y (page pixels; 0 draws none)
    vec4 Page;        // 80: width, height, target pixels per page pixel
};

float LineCoverage(float along, float spacing, float pixelsPerPage) {
    if (spacing <= 0.0) {
        return 0.0;
    }
    float d = abs(along - spacing * round(along / spacing)) * pixelsPerPage;
    return clamp(1.0 - d, 0.0, 1.0);
}

void main() {
    vec2 p = gl_FragCoord.xy;
    vec2 q = vec2(dot(ToPageX.xy, p) + ToPageX.z, dot(ToPageY.xy, p) + ToPageY.z);
    if (q.x < 0.0 || q.y < 0.0 || q.x > Page.x || q.y > Page.y) {
        Color = vec4(0.0);
        return;
    }
    float k = Page.z;
    float major = max(LineCoverage(q.x, Spacing.x, k), LineCoverage(q.y, Spacing.y, k));
    float minor = max(LineCoverage(q.x, Spacing.z, k), LineCoverage(q.y, Spacing.w, k));
    vec4 c = MinorColor * minor;
    Color = MajorColor * major + c * (1.0 - MajorColor.a * major);
}
