#version 450
// Erase: every covered pixel becomes transparent black.
layout(location = 0) out vec4 Color;

void main() {
    Color = vec4(0.0);
}
