#version 300 es
// Edge smoothing without multisampling: where the picture's brightness changes sharply, a
// blend of a few samples along the edge's direction (the well-known fast approximate filter,
// its lightest form: five plain reads find the edge, four filtered reads along it).
precision highp float;
uniform sampler2D uTex;
uniform vec2 uTexel;
out vec4 frag;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 last = ivec2(1.0 / uTexel) - 1;
  vec3 m = texelFetch(uTex, p, 0).rgb;
  float lm = luma(m);
  float n = luma(texelFetch(uTex, min(p + ivec2(0, 1), last), 0).rgb);
  float s = luma(texelFetch(uTex, max(p - ivec2(0, 1), ivec2(0)), 0).rgb);
  float e = luma(texelFetch(uTex, min(p + ivec2(1, 0), last), 0).rgb);
  float w = luma(texelFetch(uTex, max(p - ivec2(1, 0), ivec2(0)), 0).rgb);
  float lo = min(lm, min(min(n, s), min(e, w)));
  float hi = max(lm, max(max(n, s), max(e, w)));
  // Flat areas keep their own pixel exactly (and skip the rest where the whole block is flat).
  if (hi - lo < max(1.0 / 32.0, hi * 0.125)) {
    frag = vec4(m, 1.0);
    return;
  }
  // Across the edge the brightness changes most; blend along it.
  vec2 dir = vec2(-(n - s), e - w);
  float reduce = max((n + s + e + w) * 0.03125, 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-4.0), vec2(4.0)) * uTexel;
  vec2 uv = gl_FragCoord.xy * uTexel;
  vec3 a = 0.5 * (textureLod(uTex, uv - dir * (1.0 / 6.0), 0.0).rgb + textureLod(uTex, uv + dir * (1.0 / 6.0), 0.0).rgb);
  vec3 b = 0.5 * a + 0.25 * (textureLod(uTex, uv - dir * 0.5, 0.0).rgb + textureLod(uTex, uv + dir * 0.5, 0.0).rgb);
  float lb = luma(b);
  frag = vec4((lb < lo || lb > hi) ? a : b, 1.0);
}
