#version 450
// The colour picker's red, green and blue sliders: each bar runs its channel
// from 0 to 1 with the other two at the current colour's values.
#extension GL_GOOGLE_include_directive : require
#include "HSVPickerCommon.glsl"
#include "HSVPickerSliders.glsl"
layout(location = 0) out vec4 Color;

vec3 ChannelColor(int channel, float t) {
    vec3 c = CurrentColor.rgb;
    c[channel - 1] = t;
    return c;
}

float ChannelValue(int channel) {
    return CurrentColor[channel - 1];
}

void main() {
    Color = Sliders(gl_FragCoord.xy);
}
