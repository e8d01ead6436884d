#version 300 es
// Edge smoothing without multisampling: where the picture's brightness changes sharply, a
// blend of a few samples along the edge's direction (the well-known fast approximate filter,
// its lightest form: five plain reads find the edge, four filtered reads along it).
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  gl_Position = vec4(p, 0.0, 1.0);
}
