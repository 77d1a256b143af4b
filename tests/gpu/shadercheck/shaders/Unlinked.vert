#version 450
vec4 Position();
void main() { gl_Position = Position(); }
