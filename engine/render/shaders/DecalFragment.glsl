// A decal drawn over the surfaces inside its box, blended on top of them; the pass is
// scissored to the box's place on screen, so it costs only the pixels it may cover.
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vLight;
in vec4 vParams;
in vec3 vDecal;
uniform sampler2D uTex;
uniform vec4 uTint;
uniform vec3 uDir;
uniform vec4 uFog;
uniform vec3 uFogColor;
uniform vec3 uCameraPos;
out vec4 frag;
void main() {
  vec3 n = vParams.y > 0.5 ? cross(dFdx(vWorld), dFdy(vWorld)) : vNormal;
  n = normalize(n);
  if (vParams.y > 0.5 && dot(n, uCameraPos - vWorld) < 0.0) n = -n;
  vec3 p = vDecal;
  vec3 inside = step(vec3(-0.5, -0.5, 0.0), p) * step(p, vec3(0.5, 0.5, 1.0));
  float w = inside.x * inside.y * inside.z * step(0.2, dot(n, -uDir));
  vec4 c = textureLod(uTex, vec2(p.x + 0.5, 0.5 - p.y), 0.0) * uTint;
  vec3 color = c.rgb;
  if (uFog.x > 0.5) {
    float f = clamp((length(uCameraPos - vWorld) - uFog.y) / max(uFog.z - uFog.y, 0.001), 0.0, 1.0);
    color = mix(color, uFogColor, f);
  }
  frag = vec4(color, c.a * w);
}
