// The slider modes' bars and thumbs: each bar is a rounded band along its
// segment, half a thumb radius high either side, filled with the channel's
// gradient; the thumb sits at the channel's value, filled with the current colour.
//   #include "HSVPickerSliders.glsl" (after HSVPickerCommon.glsl)
#ifndef TAMBORELLE_HSV_PICKER_SLIDERS_GLSL
#define TAMBORELLE_HSV_PICKER_SLIDERS_GLSL

// The gradient's colour of channel 1..3 at t; defined by each shader.
vec3 ChannelColor(int channel, float t);
// The channel's current value.
float ChannelValue(int channel);

vec4 Slider(vec2 p, vec4 segment, int channel) {
    vec2 a = segment.xy;
    vec2 b = segment.zw;
    vec2 ab = b - a;
    float len2 = dot(ab, ab);
    float t = len2 > 0.0 ? clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    float d = length(p - (a + ab * t));
    float halfHeight = 0.5 * SliderThumbRadius;
    vec4 bar = vec4(ChannelColor(channel, t), 1.0) * clamp(halfHeight - d + 0.5, 0.0, 1.0);
    vec2 thumb = a + ab * ChannelValue(channel);
    return Over(Marker(p, thumb, SliderThumbRadius, SliderThumbOuterRadius, CurrentColor.rgb), bar);
}

vec4 Sliders(vec2 p) {
    vec4 color = PickerBackground(p);
    color = Over(Slider(p, Slider1, 1), color);
    color = Over(Slider(p, Slider2, 2), color);
    color = Over(Slider(p, Slider3, 3), color);
    return color;
}

#endif
