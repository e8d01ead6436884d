// The mesh vertex shader; the decal pass and the outline use it too, so all place every vertex
// identically. LINEAR: colours are taken from sRGB into linear light for the lighting.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform mat4 uDecal;
invariant gl_Position;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vLight;
out vec4 vParams;
out vec3 vDecal;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  vWorld = w.xyz;
  // The inverse transpose of rotation x scale is the same axes divided by their squared
  // lengths: no matrix inverse per vertex.
  mat3 r = mat3(m);
  vNormal = r * (aNormal / vec3(dot(r[0], r[0]), dot(r[1], r[1]), dot(r[2], r[2])));
  vec4 c = iColor * aColor;
#ifdef LINEAR
  c.rgb *= c.rgb;  // gamma 2: close to sRGB, and far cheaper for the software rasteriser than pow
#endif
  vColor = c;
  vParams = iParams;
  vLight = uLightViewProj * w;
  // The projector's box is affine in world space, so its coordinates interpolate exactly.
  vDecal = (uDecal * w).xyz;
  gl_Position = uViewProj * w;
}
