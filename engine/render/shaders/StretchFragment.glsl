#version 300 es
// A scene drawn smaller than the screen, stretched onto it: one filtered read per pixel.
precision highp float;
uniform sampler2D uTex;
uniform vec2 uScale;  // texture coordinates per screen pixel (1 / the screen's size)
out vec4 frag;
void main() { frag = texture(uTex, gl_FragCoord.xy * uScale); }
