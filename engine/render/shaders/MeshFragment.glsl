// Lit surfaces. Every texture read costs the software rasteriser for every pixel (it shades
// both sides of a branch), so the features are compiled in or out by defines rather than
// switched by uniforms: SHADOWS (the shadow lookup), SOFT (filtered over several taps), LINEAR
// (lighting in linear light, sRGB written out), HEMISPHERE (sky and ground ambient).
precision highp float;
precision highp int;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vLight;
in vec4 vParams;
in vec3 vDecal;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uGroundAmbient;
uniform float uExposure;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform float uShadowDistance;
uniform vec2 uShadowTexel;  // one texel of the map and the filter's reach in texels
uniform vec3 uCameraPos;
uniform vec3 uCameraFwd;
uniform vec4 uFog;
uniform vec3 uFogColor;
out vec4 frag;

float shadowAt(vec3 n) {
#ifdef SHADOWS
  float depth = dot(vWorld - uCameraPos, uCameraFwd);
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  float slope = 1.0 - clamp(dot(n, -uLightDir), 0.0, 1.0);
  float ref = p.z - 0.0008 - 0.002 * slope;
  vec2 q = clamp(p.xy, 0.0, 1.0);
#ifdef SOFT
  // Four filtered compares on a rotated square: each blends its 2 x 2 nearest depth tests, so
  // together they give a smooth edge some texels wide.
  vec2 a = vec2(uShadowTexel.x * uShadowTexel.y, uShadowTexel.x * uShadowTexel.y * 0.4);
  float s = 0.25 * (textureLod(uShadowMap, vec3(q + a, ref), 0.0) + textureLod(uShadowMap, vec3(q - a, ref), 0.0) +
                    textureLod(uShadowMap, vec3(q + vec2(-a.y, a.x), ref), 0.0) +
                    textureLod(uShadowMap, vec3(q + vec2(a.y, -a.x), ref), 0.0));
#else
  // One filtered compare: the sampler blends the 2 x 2 nearest depth tests.
  float s = textureLod(uShadowMap, vec3(q, ref), 0.0);
#endif
  vec2 edge = step(vec2(0.0), p.xy) * step(p.xy, vec2(1.0));
  float inMap = edge.x * edge.y * step(p.z, 1.0) * step(0.5, vParams.x);
  // Shadows thin out over the last quarter of the shadow distance instead of ending at a line.
  float fade = clamp((uShadowDistance - depth) / (0.25 * uShadowDistance), 0.0, 1.0);
  return mix(1.0, s, fade * inMap * uShadowStrength);
#else
  return 1.0;
#endif
}

void main() {
  vec3 toCamera = uCameraPos - vWorld;
  vec3 n = vParams.y > 0.5 ? cross(dFdx(vWorld), dFdy(vWorld)) : vNormal;
  n = normalize(n);
  if (dot(n, toCamera) < 0.0 && vParams.y > 0.5) n = -n;
  vec3 color = vColor.rgb;
  if (vParams.z < 0.5) {
    float diffuse = max(dot(n, -uLightDir), 0.0);
#ifdef HEMISPHERE
    vec3 ambient = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
#else
    vec3 ambient = uAmbient;
#endif
    color = vColor.rgb * (ambient + uLightColor * diffuse * shadowAt(n)) * uExposure;
  }
  if (uFog.x > 0.5) {
    float f = clamp((length(toCamera) - uFog.y) / max(uFog.z - uFog.y, 0.001), 0.0, 1.0);
    color = mix(color, uFogColor, f);
  }
#ifdef LINEAR
  color = sqrt(color);
#endif
  frag = vec4(color, vColor.a);
}
