#version 300 es
// One triangle over the whole target, for the passes that write every pixel of a picture from
// another: edge smoothing (SmoothFragment) and the stretch of a smaller scene (StretchFragment).
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  gl_Position = vec4(p, 0.0, 1.0);
}
