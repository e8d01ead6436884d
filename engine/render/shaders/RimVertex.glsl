#version 300 es
// Up to four outlines share the mask, one to each channel; each rim is a quad over its
// outline's box that reads its own channel.
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aRim;  // channel, width in pixels
flat out vec4 vColor;
flat out vec4 vChannel;
flat out float vWidth;
void main() {
  vColor = aColor;
  vChannel = vec4(equal(vec4(aRim.x), vec4(0.0, 1.0, 2.0, 3.0)));
  vWidth = aRim.y;
  gl_Position = vec4(aPos, 0.0, 1.0);
}
