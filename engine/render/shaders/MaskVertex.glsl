#version 300 es
// The outline: the outlined meshes' silhouette goes into a mask, then a pass over the
// silhouette's place on screen colours every pixel outside it that lies within the rim's width
// of it — an even rim round any shape.
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 8) in vec4 iParams;  // w: the outline's channel of the mask
uniform mat4 uViewProj;
flat out vec4 vChannel;
void main() {
  vChannel = vec4(equal(vec4(iParams.w), vec4(0.0, 1.0, 2.0, 3.0)));
  gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0));
}
