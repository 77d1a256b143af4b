#version 450
// The dropper loupe: a ring between the inner and outer radius filled with the
// sampled colour, edged on both sides by a thin dark line; nothing inside the
// inner radius or outside the outer one.
layout(location = 0) out vec4 Color;

layout(std140, binding = 0) uniform DropperRingBlock {
    vec4 Unused;      // 0
    vec4 RingColor;   // 16: red, green, blue, alpha
    vec2 Centre;      // 32: target pixels
    float InnerRadius;// 40
    float OuterRadius;// 44
    vec2 TargetSize;  // 48
    float Zero;       // 56
};

const vec3 kEdge = vec3(0.25);

void main() {
    float distance = length(gl_FragCoord.xy - Centre);
    // Coverage of the ring, smoothed over one pixel at both radii.
    float ring = clamp(distance - InnerRadius + 0.5, 0.0, 1.0) * clamp(OuterRadius - distance + 0.5, 0.0, 1.0);
    float edge = max(clamp(1.5 - abs(distance - InnerRadius), 0.0, 1.0),
                     clamp(1.5 - abs(distance - OuterRadius), 0.0, 1.0));
    vec3 rgb = mix(RingColor.rgb, kEdge, edge);
    float alpha = ring * RingColor.a;
    Color = vec4(rgb * alpha, alpha);
}
