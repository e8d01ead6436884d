#version 300 es
precision mediump float;
flat in vec4 vChannel;
out vec4 frag;
void main() { frag = vChannel; }
