// Red-yellow-blue colour: the painter's wheel, where blue and yellow mix to
// green. RGBToRYB is the GLSL form of core/color's RGBToRYB; RYBToRGB undoes it.
#ifndef TAMBORELLE_RYB_COLOR_GLSL
#define TAMBORELLE_RYB_COLOR_GLSL

vec3 RGBToRYB(vec3 c) {
    float white = min(c.r, min(c.g, c.b));
    vec3 rgb = c - vec3(white);
    float mg = max(rgb.r, max(rgb.g, rgb.b));
    float y = min(rgb.r, rgb.g);
    float r = rgb.r - y;
    float g = rgb.g - y;
    float b = rgb.b;
    if (b > 0.0 && g > 0.0) {
        b *= 0.5;
        g *= 0.5;
    }
    vec3 ryb = vec3(r, y + g, b + g);
    float my = max(ryb.x, max(ryb.y, ryb.z));
    if (my > 0.0) {
        ryb *= mg / my;
    }
    return clamp(ryb + vec3(white), 0.0, 1.0);
}

vec3 RYBToRGB(vec3 c) {
    float white = min(c.x, min(c.y, c.z));
    vec3 ryb = c - vec3(white);
    float my = max(ryb.x, max(ryb.y, ryb.z));
    float g = min(ryb.y, ryb.z);
    float y = ryb.y - g;
    float b = ryb.z - g;
    if (b > 0.0 && g > 0.0) {
        b *= 2.0;
        g *= 2.0;
    }
    vec3 rgb = vec3(ryb.x + y, y + g, b);
    float mg = max(rgb.r, max(rgb.g, rgb.b));
    if (mg > 0.0) {
        rgb *= my / mg;
    }
    return clamp(rgb + vec3(white), 0.0, 1.0);
}

#endif
