#version 300 es
precision mediump float;
out vec4 frag;
void main() { frag = vec4(1.0); }
