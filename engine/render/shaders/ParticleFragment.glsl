#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform vec4 uFog;       // enabled, start, end, additive
uniform vec3 uFogColor;
uniform vec3 uCameraPos;
out vec4 frag;
void main() {
  float r2 = dot(vCorner, vCorner);
  float a = clamp(1.0 - r2, 0.0, 1.0);
  a = a * a * vColor.a;
  vec3 c = vColor.rgb;
  if (uFog.x > 0.5) {
    float f = clamp((length(uCameraPos - vWorld) - uFog.y) / max(uFog.z - uFog.y, 0.001), 0.0, 1.0);
    if (uFog.w > 0.5) a *= 1.0 - f;
    else c = mix(c, uFogColor, f);
  }
  frag = vec4(c * a, uFog.w > 0.5 ? 0.0 : a);
}
