#version 450
// The colour picker's hue, saturation and lightness sliders: each bar runs its
// channel from 0 to 1 with the other two at the current colour's values.
#extension GL_GOOGLE_include_directive : require
#include "HSVPickerCommon.glsl"
#include "HSVPickerSliders.glsl"
layout(location = 0) out vec4 Color;

vec3 ChannelColor(int channel, float t) {
    vec3 hsl = HSL.xyz;
    hsl[channel - 1] = t;
    return PickerHSLToRGB(hsl.x, hsl.y, hsl.z);
}

float ChannelValue(int channel) {
    return HSL[channel - 1];
}

void main() {
    Color = Sliders(gl_FragCoord.xy);
}
