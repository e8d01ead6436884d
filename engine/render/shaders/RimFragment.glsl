#version 300 es
precision mediump float;
uniform sampler2D uMask;
uniform vec2 uSize;  // target width and height
flat in vec4 vColor;
flat in vec4 vChannel;
flat in float vWidth;
out vec4 frag;
float maskAt(vec2 p) {
  ivec2 q = clamp(ivec2(p), ivec2(0), ivec2(uSize) - 1);
  return dot(texelFetch(uMask, q, 0), vChannel);
}
void main() {
  vec2 p = gl_FragCoord.xy;
  if (maskAt(p) > 0.5) discard;
  // Twelve directions, 30 degrees apart, at the rim's full and half width.
  const vec2 d[6] = vec2[6](vec2(1.0, 0.0), vec2(0.8660254, 0.5), vec2(0.5, 0.8660254), vec2(0.0, 1.0),
                            vec2(-0.5, 0.8660254), vec2(-0.8660254, 0.5));
  float hit = 0.0;
  for (int i = 0; i < 6; ++i) {
    vec2 f = d[i] * vWidth, h = f * 0.5;
    hit = max(hit, max(max(maskAt(p + f), maskAt(p - f)), max(maskAt(p + h), maskAt(p - h))));
  }
  if (hit < 0.5) discard;
  frag = vColor;
}
