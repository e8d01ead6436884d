/*
 * Draws frames with OpenGL ES 3.0 into an offscreen picture that is then read back or copied to
 * the window. DrawScene refreshes or rebuilds batches of mesh instances, culls them against the
 * view and the light, and runs the passes over them; Present or ReadPixels comes afterwards. The
 * batches, their instance buffers and their runs persist between frames and are redone when
 * versions or matrices change. The passes share one GL state, so later ones rely on depth,
 * blending and culling being put back. The context made in the constructor has to be current
 * throughout.
 */
#include "engine/render/GlRenderer.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DecalProjector.h"
#include "engine/render/GlContextState.h"
#include "engine/render/GlShader.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <fmt/format.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <map>
#include <tuple>

namespace engine {

namespace {

// The shadow map has a texture unit of its own, so the textures the other passes bind on unit 0 do
// not displace it.
constexpr int kShadowUnit = 5;
// These bits combine into the key of the mesh program cache: shadows with linear light is 1 | 4 =
// 5.
constexpr int kShadows = 1, kSoft = 2, kLinear = 4, kHemisphere = 8;

// Brings light, ambient and fog colours into the same space as the vertex colours, so 0.5 becomes
// 0.25 in linear mode; the mesh fragment shader's final sqrt turns the result back.
Vector3 Linear(const Color& c, bool linear) {
  const Vector3 v(c.r, c.g, c.b);
  return linear ? v * v : v;  // the shaders' gamma of 2
}

// The mesh vertex shader; the decal pass and the outline use it too, so all place every vertex
// identically. LINEAR: colours are taken from sRGB into linear light for the lighting.
const char* kMeshVertex = R"(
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
)";

// Lit surfaces. Every texture read costs the software rasteriser for every pixel (it shades
// both sides of a branch), so the features are compiled in or out by defines rather than
// switched by uniforms: SHADOWS (the shadow lookup), SOFT (filtered over several taps), LINEAR
// (lighting in linear light, sRGB written out), HEMISPHERE (sky and ground ambient).
const char* kMeshFragment = R"(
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
)";

// The outline: the outlined meshes' silhouette goes into a mask, then a pass over the
// silhouette's place on screen colours every pixel outside it that lies within the rim's width
// of it — an even rim round any shape.
const char* kMaskVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0)); }
)";
// Writes one to all four channels; the colour mask set for each outline decides which channel
// keeps it.
const char* kMaskFragment = R"(#version 300 es
precision mediump float;
out vec4 frag;
void main() { frag = vec4(1.0); }
)";
// Up to four outlines share the mask, one to each channel; each rim is a quad over its
// outline's box that reads its own channel.
const char* kRimVertex = R"(#version 300 es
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
)";
// A pixel inside the silhouette is discarded, and so is one where none of the 24 samples hits it.
// The half-width ring catches parts thinner than the rim, which the full ring could step over:
// with a width of 4 it looks 4 and 2 pixels away.
const char* kRimFragment = R"(#version 300 es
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
)";

// Edge smoothing without multisampling: where the picture's brightness changes sharply, a
// blend of a few samples along the edge's direction (the well-known fast approximate filter,
// its lightest form: five plain reads find the edge, four filtered reads along it).
const char* kSmoothVertex = R"(#version 300 es
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  gl_Position = vec4(p, 0.0, 1.0);
}
)";
// The contrast limit is 1/32 or an eighth of the brightest of the five reads, whichever is larger:
// next to a brightness of 0.8, differences under 0.1 are left alone. The blend reaches at most 4
// texels along the edge on each axis. The wide blend b gives way to the narrow a when its
// brightness leaves the range of the five reads, a sign that it reached past the edge.
const char* kSmoothFragment = R"(#version 300 es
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
)";

// A decal drawn over the surfaces inside its box, blended on top of them; the pass is
// scissored to the box's place on screen, so it costs only the pixels it may cover.
const char* kDecalFragment = R"(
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
)";

// Uses the same attribute locations as the mesh shader for position and instance matrix, so one
// vertex array per mesh serves the shadow pass as well.
const char* kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0); }
)";
// Empty because the shadow framebuffer has no colour target; the depth is written without any help
// from the shader.
const char* kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Line vertices are already in world space when they are uploaded, so there is no model matrix.
const char* kLineVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";
const char* kLineFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 frag;
void main() { frag = vColor; }
)";

// Particles: camera-facing quads (corners placed on the CPU), a soft round spot each; colours
// arrive premultiplied by alpha so one shader serves alpha and additive blending.
const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  vWorld = aPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
// The spot fades as (1 - r2) squared: 1 at the centre, 0.5625 half way out and 0 at the edge, so
// the quad's corners vanish. Multiplying by a at the end makes the output premultiplied. Additive
// particles fade out in fog instead of taking its colour, which would add light, and they write an
// alpha of 0.
const char* kParticleFragment = R"(#version 300 es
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
)";

// Vertex attributes of interleaved float buffers: each attribute's location and its number of
// floats, in the order they lie in a buffer's records.
struct Attribute {
  GLuint location;
  int floats;
};
using Layout = std::initializer_list<Attribute>;

// MeshVertex: position, normal, uv, colour; an instance: the model matrix's four columns,
// colour, parameters (the shaders' locations).
constexpr Layout kVertexLayout = {{0, 3}, {1, 3}, {2, 2}, {9, 4}};
constexpr Layout kInstanceLayout = {{3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}};
// 3 + 3 + 2 + 4 = 12 floats. A field added to MeshVertex would otherwise shift the stride and
// garble the drawn meshes with no error.
static_assert(sizeof(MeshVertex) == 12 * sizeof(float), "MeshVertex as kVertexLayout reads it");

// Points the layout's attributes at the buffer bound to GL_ARRAY_BUFFER, its records starting
// `base` bytes in.
void PointAttributes(Layout layout, std::size_t base) {
  // The stride is the sum of the layout's floats, so the records must be tightly packed:
  // kInstanceLayout gives 6 x 16 = 96 bytes.
  GLsizei stride = 0;
  for (const Attribute& a : layout) stride += a.floats * static_cast<GLsizei>(sizeof(float));
  std::size_t offset = base;
  for (const Attribute& a : layout) {
    // This records the buffer bound right now in the vertex array bound right now, so callers bind
    // both first.
    glVertexAttribPointer(a.location, a.floats, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    offset += static_cast<std::size_t>(a.floats) * sizeof(float);
  }
}

// Enables and points them; a divisor of 1 advances them once per instance.
void EnableAttributes(Layout layout, GLuint divisor) {
  for (const Attribute& a : layout) {
    glEnableVertexAttribArray(a.location);
    glVertexAttribDivisor(a.location, divisor);
  }
  PointAttributes(layout, 0);
}

// NaN fails as well as infinity; one such point would spoil a box or a tangent computed from it.
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Gives -1 for a uniform the shader compiler dropped, such as uShadowMap in a program built
// without SHADOWS. GL ignores writes to location -1, so callers set their uniforms without asking.
GLint U(GLuint p, const char* name) { return glGetUniformLocation(p, name); }


// The screen rectangle, in pixels, that some world points cover. A point behind the eye makes it
// the whole screen: the picture of what reaches behind the camera may be anywhere.
struct ScreenBox {
  // The box starts inside out, so the first point added sets all four sides.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  bool behind = false;

  void Add(const Matrix4& viewProj, const Vector3& w, int width, int height) {
    const Vector4 clip = viewProj * Vector4(w, 1.0f);
    // Dividing by a w at or below zero would mirror the point or throw it far away, so such a
    // point sets the flag and leaves the sides alone.
    if (clip.w <= 1e-4f) {
      behind = true;
      return;
    }
    // From clip space to pixels: an x/w of 0.5 on a target 1000 wide gives (0.25 + 0.5) * 1000 =
    // 750.
    const float x = (clip.x / clip.w * 0.5f + 0.5f) * width, y = (clip.y / clip.w * 0.5f + 0.5f) * height;
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  // Whole pixels, grown by `grow` on every side and kept on the screen.
  void Pixels(int width, int height, float grow, int& px0, int& py0, int& px1, int& py1) const {
    const bool all = behind;
    // Rounding outwards keeps partly covered pixels: 10.4 to 20.2 with a grow of 2 becomes 8 to
    // 23. A box off the screen clamps to an empty range, which callers detect by x1 <= x0.
    px0 = std::clamp(static_cast<int>(std::floor((all ? 0.0f : x0) - grow)), 0, width);
    py0 = std::clamp(static_cast<int>(std::floor((all ? 0.0f : y0) - grow)), 0, height);
    px1 = std::clamp(static_cast<int>(std::ceil((all ? float(width) : x1) + grow)), 0, width);
    py1 = std::clamp(static_cast<int>(std::ceil((all ? float(height) : y1) + grow)), 0, height);
  }
};

}  // namespace

// Brings up SDL video, a window and a context in that order, then compiles the fixed programs and
// makes the shared buffers; mesh programs wait for Program. Offscreen, a hidden 16 x 16 window is
// enough, because the scene goes into framebuffers that EnsureTarget sizes. A failed window or
// context undoes the steps before it, then throws.
GlRenderer::GlRenderer(bool window, const WindowOptions& options, int width, int height) : isWindow_(window) {
  // SDL picks its video driver when the subsystem starts, so the hint comes first. Resetting it in
  // the window case keeps an earlier offscreen renderer's choice from sticking.
  if (!window) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  else SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw Error(fmt::format("Cannot start SDL video ({}): {}", window ? "window" : "offscreen", SDL_GetError()));
  // The attributes shape the window's pixel format and the context, so they have to be set before
  // either is created.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (window) {
    flags |= SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  } else {
    flags |= SDL_WINDOW_HIDDEN;
  }
  const int ww = window ? width : 16, wh = window ? height : 16;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh, flags);
  if (!window_) {
    // Copied before the clean-up, whose own SDL calls could replace the message.
    const std::string err = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw Error(fmt::format("Cannot open the {} window: {}", window ? "game" : "offscreen", err));
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    const std::string err = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw Error(fmt::format("Cannot make a GL ES 3.0 context: {}", err));
  }
  SDL_GL_MakeCurrent(window_, context_);
  // GPU copies remember this id to tell whether they belong to the current context, so it is set
  // before the first texture is made below.
  contextId_ = detail::NewGlContextId();
  detail::SetCurrentGlContext(contextId_);
  if (window) {
    if (options.vsync && SDL_GL_SetSwapInterval(1) != 0) Log::Info("No vsync here; the frame rate cap paces frames");
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
  }

  // glGetString can return null, and a std::string must not be built from that.
  auto glText = [](GLenum what) {
    const auto* t = reinterpret_cast<const char*>(glGetString(what));
    return std::string(t ? t : "?");
  };
  name_ = glText(GL_RENDERER) + ", " + glText(GL_VERSION);
  Log::Info(fmt::format("GL {}: {}", window ? "window" : "offscreen", name_));

  const std::string version = "#version 300 es\n";
  // Shares the mesh vertex shader so that its depths equal the scene's and pass the LEQUAL test.
  // LINEAR is left out because decals blend onto a picture already turned back to sRGB.
  decalProgram_ = detail::CompileProgram("decal", version + kMeshVertex, version + kDecalFragment);
  depthProgram_ = detail::CompileProgram("shadow depth", kDepthVertex, kDepthFragment);
  lineProgram_ = detail::CompileProgram("line", kLineVertex, kLineFragment);
  particleProgram_ = detail::CompileProgram("particles", kParticleVertex, kParticleFragment);
  maskProgram_ = detail::CompileProgram("outline mask", kMaskVertex, kMaskFragment);
  maskViewProjU_ = U(maskProgram_, "uViewProj");
  rimProgram_ = detail::CompileProgram("outline rim", kRimVertex, kRimFragment);
  rimU_.mask = U(rimProgram_, "uMask");
  rimU_.size = U(rimProgram_, "uSize");
  smoothProgram_ = detail::CompileProgram("edge smoothing", kSmoothVertex, kSmoothFragment);
  smoothTexU_ = U(smoothProgram_, "uTex");
  smoothTexelU_ = U(smoothProgram_, "uTexel");
  glGenVertexArrays(1, &smoothVao_);
  glGenVertexArrays(1, &rimVao_);
  glGenBuffers(1, &rimVbo_);
  glGenBuffers(1, &outlineVbo_);
  // The vertex array remembers the buffer and the layout; the rim pass then just refills the
  // buffer and binds the array.
  glBindVertexArray(rimVao_);
  glBindBuffer(GL_ARRAY_BUFFER, rimVbo_);
  EnableAttributes({{0, 2}, {1, 4}, {2, 2}}, 0);
  glBindVertexArray(0);
  // EnsureTarget holds the requested sample count down to this.
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  decalU_.viewProj = U(decalProgram_, "uViewProj");
  decalU_.lightViewProj = U(decalProgram_, "uLightViewProj");
  decalU_.decal = U(decalProgram_, "uDecal");
  decalU_.tex = U(decalProgram_, "uTex");
  decalU_.tint = U(decalProgram_, "uTint");
  decalU_.dir = U(decalProgram_, "uDir");
  decalU_.fog = U(decalProgram_, "uFog");
  decalU_.fogColor = U(decalProgram_, "uFogColor");
  decalU_.cameraPos = U(decalProgram_, "uCameraPos");
  depthViewProjU_ = U(depthProgram_, "uLightViewProj");
  lineViewProjU_ = U(lineProgram_, "uViewProj");
  particleU_.viewProj = U(particleProgram_, "uViewProj");
  particleU_.fog = U(particleProgram_, "uFog");
  particleU_.fogColor = U(particleProgram_, "uFogColor");
  particleU_.cameraPos = U(particleProgram_, "uCameraPos");
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glGenBuffers(1, &particleIbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  EnableAttributes({{0, 3}, {1, 2}, {2, 4}}, 0);
  // The index buffer binding belongs to the vertex array, so it is made while particleVao_ is
  // bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
  glBindVertexArray(0);
  // Has to exist before the first mesh is uploaded, since Gpu points each new vertex array's
  // instance attributes at it.
  glGenBuffers(1, &instanceVbo_);
  glGenVertexArrays(1, &lineVao_);
  glGenBuffers(1, &lineVbo_);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  EnableAttributes({{0, 3}, {1, 4}}, 0);
  glBindVertexArray(0);
  whiteTex_ = detail::MakeWhiteTexture();
  quads_ = std::make_unique<QuadBatch>();
}

// GL objects go while their context still exists; then the context, the window and SDL video
// follow in the reverse order of their creation.
GlRenderer::~GlRenderer() {
  quads_.reset();  // its GL objects go before the context
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [features, prog] : meshPrograms_) glDeleteProgram(prog.program);
  glDeleteProgram(maskProgram_);
  glDeleteProgram(rimProgram_);
  glDeleteVertexArrays(1, &rimVao_);
  glDeleteProgram(smoothProgram_);
  glDeleteVertexArrays(1, &smoothVao_);
  if (edgeFbo_) glDeleteFramebuffers(1, &edgeFbo_);
  if (edgeTex_) glDeleteTextures(1, &edgeTex_);
  glDeleteBuffers(1, &rimVbo_);
  glDeleteBuffers(1, &outlineVbo_);
  if (maskFbo_) glDeleteFramebuffers(1, &maskFbo_);
  if (maskTex_) glDeleteTextures(1, &maskTex_);
  glDeleteProgram(decalProgram_);
  glDeleteProgram(depthProgram_);
  glDeleteProgram(lineProgram_);
  glDeleteProgram(particleProgram_);
  glDeleteBuffers(1, &particleVbo_);
  glDeleteBuffers(1, &particleIbo_);
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteBuffers(1, &instanceVbo_);
  // These are the batches of the last rebuild; RebuildBatches frees the buffers of those it drops.
  for (Batch& b : batches_) {
    glDeleteBuffers(1, &b.visibleVbo);
    glDeleteBuffers(1, &b.casterVbo);
  }
  glDeleteBuffers(1, &lineVbo_);
  glDeleteVertexArrays(1, &lineVao_);
  glDeleteTextures(1, &whiteTex_);
  if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
  if (outFbo_) glDeleteFramebuffers(1, &outFbo_);
  if (sceneColor_) glDeleteRenderbuffers(1, &sceneColor_);
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
  if (outColor_) glDeleteRenderbuffers(1, &outColor_);
  if (outDepth_) glDeleteRenderbuffers(1, &outDepth_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  // From here on no GPU copy finds its context current, so one that outlives the renderer does not
  // call into a deleted context.
  detail::SetCurrentGlContext(0);
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {
// The thread clock counts this thread's processor time; the process clock adds up all threads,
// including a software rasteriser's workers.
double CpuSeconds(clockid_t which) {
  timespec t{};
  clock_gettime(which, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
// A steady clock, so setting the system time cannot make a pass negative.
double ClockSeconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

// Sets the marks that the first EndPass measures from, so it has to run before DrawScene. With
// `on` false, EndPass returns at once and the frame is not held up by glFinish.
void GlRenderer::StartPasses(bool on) {
  timing_ = on;
  if (!on) return;
  passMark_ = ClockSeconds();
  passMainMark_ = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  passWorkMark_ = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

// Adds the time since the last mark to the slot and moves the marks on, so consecutive passes
// share out the frame without gaps: marks at 10 ms and 14 ms give this slot 4 ms.
void GlRenderer::EndPass(RenderSystem::FrameStats::PassTime& slot) {
  if (!timing_) return;
  // GL queues its work, and without waiting here the time would be charged to a later pass.
  glFinish();
  const double now = ClockSeconds(), main = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const double work = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  slot.wall += now - passMark_;
  slot.main += main - passMainMark_;
  // This can exceed the wall time: four threads busy for 2 ms make 8 ms of work.
  slot.work += work - passWorkMark_;
  passMark_ = now;
  passMainMark_ = main;
  passWorkMark_ = work;
}

// Asked in pixels, because on a high-density display the drawable can be larger than the window's
// nominal size.
void GlRenderer::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

// Returns the mesh's vertex array and buffers, uploading them on first use. The lookup goes by id
// alone, so a change to a mesh that kept its id would not reach the GPU.
GlRenderer::GpuMesh& GlRenderer::Gpu(const std::shared_ptr<const Mesh>& mesh) {
  auto it = meshes_.find(mesh->Id());
  if (it != meshes_.end()) return it->second;
  // Drop the GPU copies of meshes that no longer exist.
  for (auto i = meshes_.begin(); i != meshes_.end();) {
    // The cache holds a weak pointer and so does not keep meshes alive. Sweeping only when a new
    // mesh comes in leaves the common lookup cheap.
    if (i->second.mesh.expired()) {
      glDeleteVertexArrays(1, &i->second.vao);
      glDeleteBuffers(1, &i->second.vbo);
      glDeleteBuffers(1, &i->second.ibo);
      i = meshes_.erase(i);
    } else {
      ++i;
    }
  }
  GpuMesh g;
  g.mesh = mesh;
  g.count = static_cast<int>(mesh->Indices().size());
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Vertices().size() * sizeof(MeshVertex)),
               mesh->Vertices().data(), GL_STATIC_DRAW);
  EnableAttributes(kVertexLayout, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Indices().size() * sizeof(std::uint32_t)),
               mesh->Indices().data(), GL_STATIC_DRAW);
  // By default the instance attributes read the shared buffer, which DrawInstances fills;
  // DrawBatch points them elsewhere for its draws and then back here.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  EnableAttributes(kInstanceLayout, 1);
  glBindVertexArray(0);
  return meshes_.emplace(mesh->Id(), g).first->second;
}

// Makes framebuffers of this size and sample count and leaves the one to draw into bound as
// drawFbo_. With several samples that is the multisampled buffer, with one sample and smoothing
// the edge texture, otherwise the picture itself. ResolveInto takes the matching way back to
// outFbo_.
void GlRenderer::EnsureTarget(int width, int height, int samples, bool smooth) {
  // With a driver maximum of 4, a request for 8 becomes 4 and a request for 0 becomes 1.
  samples = std::clamp(samples, 1, std::max(1, maxSamples_));
  if (!outFbo_ || width != targetW_ || height != targetH_ || samples != targetSamples_) {
    // The names are made once; a later change of size or samples gives them new storage.
    if (!outFbo_) {
      glGenFramebuffers(1, &sceneFbo_);
      glGenFramebuffers(1, &outFbo_);
      glGenRenderbuffers(1, &sceneColor_);
      glGenRenderbuffers(1, &sceneDepth_);
      glGenRenderbuffers(1, &outColor_);
      glGenRenderbuffers(1, &outDepth_);
    }
    // Without multisampling the scene is drawn straight into the picture: nothing to resolve.
    if (samples > 1) {
      glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
      glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
      // The sample count has to match the colour buffer's for a complete framebuffer, and the
      // format has to match outDepth_ for the depth to be copied.
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
      glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw Error(fmt::format("Scene framebuffer of {}x{} with {} samples is not complete", width, height, samples));
    }
    glBindRenderbuffer(GL_RENDERBUFFER, outColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, outDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, outColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, outDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      throw Error(fmt::format("Picture framebuffer of {}x{} is not complete", width, height));
    // Noted only after the checks above have passed, so a size that failed is tried again on the
    // next call.
    targetW_ = width;
    targetH_ = height;
    targetSamples_ = samples;
  }
  // Smoothing stands in for multisampling, so with 4 samples the flag has no effect.
  const bool smoothing = samples == 1 && smooth;
  if (smoothing && (!edgeFbo_ || edgeW_ != width || edgeH_ != height)) {
    if (!edgeFbo_) {
      glGenFramebuffers(1, &edgeFbo_);
      glGenTextures(1, &edgeTex_);
    }
    glBindTexture(GL_TEXTURE_2D, edgeTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Filtered linearly, since the smoothing shader reads between texels along an edge.
    detail::SetTextureSampling(GL_LINEAR, true);
    glBindFramebuffer(GL_FRAMEBUFFER, edgeFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, edgeTex_, 0);
    // The picture's own depth, so particles drawn after the pass test against the scene.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, outDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      throw Error(fmt::format("Edge-smoothing framebuffer of {}x{} is not complete", width, height));
    edgeW_ = width;
    edgeH_ = height;
  }
  drawFbo_ = samples > 1 ? sceneFbo_ : smoothing ? edgeFbo_ : outFbo_;
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
}

// Brings the scene into outFbo_ by the smoothing shader, by a blit that resolves the samples, or
// by nothing at all when it was drawn there. It leaves outFbo_ bound, ready for what goes on top.
void GlRenderer::ResolveInto(int width, int height, bool depth) {
  // The second test matters while no edge framebuffer exists and its name is still 0.
  if (drawFbo_ == edgeFbo_ && edgeFbo_) {
    // The smoothing pass writes the picture; the depth is already the picture's own.
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
    glViewport(0, 0, width, height);
    // The scene's depth is attached to this framebuffer too; with testing and writing off, the
    // triangle covers the picture and leaves that depth intact for the particles.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glUseProgram(smoothProgram_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, edgeTex_);
    glUniform1i(smoothTexU_, 0);
    glUniform2f(smoothTexelU_, 1.0f / float(width), 1.0f / float(height));
    glBindVertexArray(smoothVao_);
    // The vertex array has no attributes: the shader makes the corners (-1, -1), (3, -1) and (-1,
    // 3) from gl_VertexID, one triangle that covers the whole screen.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
  } else if (drawFbo_ != outFbo_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, outFbo_);
    // Resolving samples needs equal rectangles on both sides, and a depth copy needs nearest
    // filtering.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height,
                      GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT : 0), GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, outFbo_);
  resolved_ = true;
}

void GlRenderer::Resolve(int width, int height) {
  // No target has been made yet, so there is no picture to finish.
  if (!outFbo_) return;
  if (resolved_) return;  // particles and the overlay were drawn on the resolved picture
  ResolveInto(width, height, false);
}

// Allocates again only when the size changes. When it does build, it leaves shadowFbo_ bound.
void GlRenderer::EnsureShadowMap(int size) {
  if (shadowTex_ && size == shadowSize_) return;
  if (!shadowTex_) {
    glGenTextures(1, &shadowTex_);
    glGenFramebuffers(1, &shadowFbo_);
  }
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  detail::SetTextureSampling(GL_LINEAR, true);
  // A sampler2DShadow read is defined only with comparison on. LEQUAL counts a point as lit when
  // it is no farther from the light than the stored depth.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  const GLenum none = GL_NONE;
  // Depth is the sole attachment, so colour drawing and reading are switched off for this
  // framebuffer.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw Error(fmt::format("Shadow map framebuffer of {} pixels is not complete", size));
  shadowSize_ = size;
}

// Uploads a short list made on the fly, such as a decal's hits, and draws it with the program in
// use. It relies on the mesh's instance attributes pointing at instanceVbo_, as Gpu sets them and
// DrawBatch restores them.
void GlRenderer::DrawInstances(GpuMesh& m, const std::vector<Instance>& inst, RenderSystem::FrameStats* stats) {
  if (inst.empty()) return;
  // A mesh of 300 indices drawn 5 times adds 500 triangles.
  triangles_ += static_cast<int>(inst.size()) * (m.count / 3);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  if (!instancing_) {
    for (const Instance& one : inst) {
      // Each upload replaces the buffer's contents as a whole, and GL keeps the earlier draw's
      // data intact until that draw is done.
      glBufferData(GL_ARRAY_BUFFER, sizeof(Instance), &one, GL_STREAM_DRAW);
      glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, 1);
    }
    if (stats) {
      stats->drawCalls += static_cast<int>(inst.size());
      stats->instances += static_cast<int>(inst.size());
    }
    return;
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(inst.size() * sizeof(Instance)), inst.data(), GL_STREAM_DRAW);
  glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(inst.size()));
  if (stats) {
    stats->drawCalls++;
    stats->instances += static_cast<int>(inst.size());
  }
}

// Compiles one program per combination of feature bits when it is first needed, so switching a
// setting back reuses the earlier one. The first frame with a new combination pays for the
// compile.
const GlRenderer::MeshProgram& GlRenderer::Program(int features) {
  auto it = meshPrograms_.find(features);
  if (it != meshPrograms_.end()) return it->second;
  // The version directive has to be the shader's first line, so the defines go after it.
  std::string defines = "#version 300 es\n";
  if (features & kShadows) defines += "#define SHADOWS 1\n";
  if (features & kSoft) defines += "#define SOFT 1\n";
  if (features & kLinear) defines += "#define LINEAR 1\n";
  if (features & kHemisphere) defines += "#define HEMISPHERE 1\n";
  MeshProgram m;
  m.program = detail::CompileProgram(fmt::format("mesh ({})", features).c_str(), defines + kMeshVertex,
                                     defines + kMeshFragment);
  const GLuint prog = m.program;
  MeshUniforms& u = m.u;
  u.viewProj = U(prog, "uViewProj");
  u.lightViewProj = U(prog, "uLightViewProj");
  u.decal = U(prog, "uDecal");
  u.lightDir = U(prog, "uLightDir");
  u.lightColor = U(prog, "uLightColor");
  u.ambient = U(prog, "uAmbient");
  u.groundAmbient = U(prog, "uGroundAmbient");
  u.exposure = U(prog, "uExposure");
  u.shadowStrength = U(prog, "uShadowStrength");
  u.shadowMap = U(prog, "uShadowMap");
  u.shadowDistance = U(prog, "uShadowDistance");
  u.shadowTexel = U(prog, "uShadowTexel");
  u.cameraPos = U(prog, "uCameraPos");
  u.cameraFwd = U(prog, "uCameraFwd");
  u.fog = U(prog, "uFog");
  u.fogColor = U(prog, "uFogColor");
  return meshPrograms_.emplace(features, m).first->second;
}

// GL ES 3.0 has no draw call that starts at a given instance, so a run is reached by shifting the
// attribute pointers: record 10 begins 960 bytes in. The mesh's vertex array has to be bound
// already.
void GlRenderer::PointInstances(unsigned vbo, std::size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  PointAttributes(kInstanceLayout, first * sizeof(Instance));
}

// Draws `count` records, from `first` on, of a buffer filled earlier. Both paths end by pointing
// the vertex array back at instanceVbo_; without that, the next DrawInstances of this mesh would
// read the wrong buffer.
void GlRenderer::DrawBatch(GpuMesh& m, unsigned vbo, int first, int count, RenderSystem::FrameStats* stats) {
  if (count <= 0) return;
  triangles_ += count * (m.count / 3);
  glBindVertexArray(m.vao);
  if (!instancing_) {
    for (int i = 0; i < count; ++i) {
      PointInstances(vbo, static_cast<std::size_t>(first + i));
      glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, 1);
    }
    PointInstances(instanceVbo_, 0);
    if (stats) {
      stats->drawCalls += count;
      stats->instances += count;
    }
    return;
  }
  PointInstances(vbo, static_cast<std::size_t>(first));
  glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, count);
  PointInstances(instanceVbo_, 0);
  if (stats) {
    stats->drawCalls++;
    stats->instances += count;
  }
}

// A run is a stretch of records with the same level of detail, so with instancing a batch takes
// one draw per level in view.
void GlRenderer::DrawRuns(const Batch& b, unsigned vbo, const std::vector<Run>& runs, RenderSystem::FrameStats* stats) {
  for (const Run& r : runs) DrawBatch(Gpu(DetailMesh(b.mesh, r.detail)), vbo, r.first, r.count, stats);
}

// Level 0 is the mesh itself and level n is entry n - 1 of its coarser list. The result is a
// reference, so what it refers to has to outlive its use.
const std::shared_ptr<const Mesh>& GlRenderer::DetailMesh(const std::shared_ptr<const Mesh>& mesh, int detail) {
  return detail <= 0 ? mesh : mesh->Coarser()[static_cast<std::size_t>(detail - 1)].mesh;
}

// Goes to the next coarser level while the size on screen is below that level's threshold. With
// thresholds of 100 and 40, 60 pixels give level 1 and 30 give level 2. The walk stops at the
// first threshold not met, so the thresholds have to fall along the list.
int GlRenderer::DetailFor(const Mesh& mesh, float across, float pixelsPerUnit) {
  const float pixels = across * pixelsPerUnit;
  int detail = 0;
  const auto& coarser = mesh.Coarser();
  while (detail < static_cast<int>(coarser.size()) && pixels < coarser[static_cast<std::size_t>(detail)].belowPixels)
    ++detail;
  return detail;
}

// viewScale_ is the pixels per unit at distance 1, so dividing by the distance gives the scale at
// the box. A box 2 units across with its centre 11 away counts as 10 away; a viewScale_ of 900
// then makes it 180 pixels. DrawScene sets both view values before culling.
int GlRenderer::ViewDetail(const Mesh& mesh, const Vector3& lo, const Vector3& hi) const {
  if (!details_ || mesh.Coarser().empty()) return 0;
  const float across = glm::length(hi - lo);
  // The box's nearest possible point: it is never drawn smaller than it may be.
  const float d = std::max(glm::distance(viewPos_, (lo + hi) * 0.5f) - 0.5f * across, 1e-3f);
  return DetailFor(mesh, across, viewScale_ / d);
}

namespace {

// The instance values and world box of a renderer as it stands.
void Fill(const MeshRenderer& r, const Matrix4& w, float model[16], float color[4], float params[4], Vector3& lo,
          Vector3& hi) {
  // glm stores a matrix column by column, the order in which the four column attributes read it.
  std::memcpy(model, glm::value_ptr(w), sizeof(float) * 16);
  const Color c = r.GetColor();
  color[0] = c.r;
  color[1] = c.g;
  color[2] = c.b;
  color[3] = c.a;
  // Flags travel as floats, and the shaders compare them with 0.5.
  params[0] = r.ReceiveShadows() ? 1.0f : 0.0f;
  params[1] = r.FlatShading() ? 1.0f : 0.0f;
  params[2] = r.Unlit() ? 1.0f : 0.0f;
  params[3] = 0;
  // World box of the mesh's bounds: centre moved, half size through |rotation x scale|.
  const Mesh& mesh = *r.GetMesh();
  const Vector3 mlo = mesh.BoundsMin(), mhi = mesh.BoundsMax();
  const Vector3 centre = Vector3(w * Vector4((mlo + mhi) * 0.5f, 1.0f));
  const Vector3 half = (mhi - mlo) * 0.5f;
  Vector3 ext(0.0f);
  // The columns are the mesh's axes in world space, and their absolute values give the box round
  // the turned bounds: half sizes of (1, 1, 1) turned 45 degrees about y become about (1.41, 1,
  // 1.41).
  for (int col = 0; col < 3; ++col) ext += glm::abs(Vector3(w[col])) * half[col];
  lo = centre - ext;
  hi = centre + ext;
}

// The tolerance keeps an alpha that rounding left just below 1 among the opaque batches; lower
// values go to the sorted see-through list.
bool Opaque(const MeshRenderer& r) { return r.GetColor().a >= 0.999f; }

// The six planes (xyz normal pointing in, w offset) of the volume a view-projection matrix sees.
struct Frustum {
  Vector4 planes[6];
  // Each clip condition is a plane: x >= -w means that row3 + row0 times the point is not
  // negative. glm indexes columns first, so a row is gathered across all four. The planes are not
  // normalised, because Meets looks only at the sign.
  explicit Frustum(const Matrix4& m) {
    const Vector4 row0(m[0][0], m[1][0], m[2][0], m[3][0]), row1(m[0][1], m[1][1], m[2][1], m[3][1]),
        row2(m[0][2], m[1][2], m[2][2], m[3][2]), row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = row3 + row0;
    planes[1] = row3 - row0;
    planes[2] = row3 + row1;
    planes[3] = row3 - row1;
    planes[4] = row3 + row2;
    planes[5] = row3 - row2;
  }
  // False only when the box lies wholly outside one plane.
  bool Meets(const Vector3& lo, const Vector3& hi) const {
    for (const Vector4& p : planes) {
      // The corner farthest along the plane's normal: if even that one is outside, so is the rest.
      // A box near an edge of the volume may still pass while out of sight, which costs a draw but
      // loses nothing.
      const Vector3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
      if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0) return false;
    }
    return true;
  }
};

}  // namespace

// Bakes the members into one mesh in world space, drawn as a batch with a single item whose matrix
// is the identity. The first member's flags stand for all of them, so members must agree in look,
// as RebuildBatches groups them.
void GlRenderer::MergeStatic(const std::vector<MeshRenderer*>& members, bool caster) {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  for (MeshRenderer* r : members) {
    const Mesh& mesh = *r->GetMesh();
    const Matrix4& w = r->GetTransform().LocalToWorld();
    // The inverse transpose keeps normals at right angles to their surfaces under uneven scale.
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(w)));
    const Color c = r->GetColor();
    // The members' indices shift by the vertices gathered before them: after a mesh of 24
    // vertices, index 0 becomes 24.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (MeshVertex v : mesh.Vertices()) {
      v.position = Vector3(w * Vector4(v.position, 1.0f));
      v.normal = math::Normalized(normals * v.normal);
      // The members' colours go into the vertices because one instance colour cannot serve them
      // all. Alpha can be 1, since see-through renderers are sorted out before merging.
      v.color = Color(v.color.r * c.r, v.color.g * c.g, v.color.b * c.b, 1.0f);
      vertices.push_back(v);
    }
    for (std::uint32_t i : mesh.Indices()) indices.push_back(base + i);
  }
  if (indices.empty()) return;
  Batch b;
  b.mesh = std::make_shared<Mesh>("Static merge", std::move(vertices), std::move(indices));
  glGenBuffers(1, &b.visibleVbo);
  glGenBuffers(1, &b.casterVbo);
  // No renderer is set on this item, and RefreshItems skips it for that reason; changes to the
  // members are noticed through staticMembers_.
  Item it;
  Vector3 lo, hi;
  const MeshRenderer& first = *members.front();
  Fill(first, Matrix4(1.0f), it.inst.model, it.inst.color, it.inst.params, lo, hi);
  for (float& c : it.inst.color) c = 1.0f;  // the colours are in the vertices
  // Replaces the box from Fill, which covers just the first member's mesh in its own coordinates.
  it.lo = b.mesh->BoundsMin();
  it.hi = b.mesh->BoundsMax();
  it.caster = caster;
  b.items.push_back(it);
  batches_.push_back(std::move(b));
}

// Sorts the renderers that have something to draw into three groups: see-through ones kept singly,
// static ones gathered for merging, and the rest batched by mesh. The versions stored at the end
// are what DrawScene and RefreshItems compare to tell whether this is due again.
void GlRenderer::RebuildBatches(const RenderSystem& rs) {
  std::map<std::uint64_t, std::size_t> batchOf;
  // Static renderers by look (shadow and shading flags) and by 32-unit square of the ground, so
  // the merged meshes can still be culled.
  std::map<std::tuple<int, int, int, bool>, std::vector<MeshRenderer*>> statics;
  std::unordered_set<const MeshRenderer*> stillUnmerged;
  staticMembers_.clear();
  // Reused batches are filled from scratch, and the old items may point to renderers that are
  // gone.
  for (Batch& b : batches_) b.items.clear();
  std::vector<Batch> old = std::move(batches_);
  batches_.clear();
  clearItems_.clear();
  // Batches keep their buffers when their mesh is still drawn.
  std::map<std::uint64_t, Batch> spare;
  // A merged mesh belongs to no renderer, so its batch is not claimed below; its buffers are
  // deleted and MergeStatic makes new ones.
  for (Batch& b : old) spare.emplace(b.mesh->Id(), std::move(b));
  for (MeshRenderer* r : rs.MeshRenderers()) {
    const auto& mesh = r->GetMesh();
    if (!mesh || mesh->Indices().empty()) continue;
    Item it;
    it.renderer = r;
    it.transform = &r->GetTransform();
    // Noted together with the values copied from the renderer, so a later difference means the
    // copy is out of date.
    it.transformVersion = it.transform->Version();
    it.rendererVersion = r->Version();
    it.caster = r->CastShadows();
    Fill(*r, it.transform->LocalToWorld(), it.inst.model, it.inst.color, it.inst.params, it.lo, it.hi);
    // See-through items are sorted by distance across all meshes, so they cannot be batched by
    // mesh.
    if (!Opaque(*r)) {
      clearItems_.push_back(it);
      continue;
    }
    if (r->IsStatic()) {
      // A static renderer that has changed is batched like a moving one. Carrying over just those
      // met here also drops entries whose renderers are no longer drawn.
      if (unmerged_.count(r)) {
        stillUnmerged.insert(r);
      } else {
        const Vector3 centre = (it.lo + it.hi) * 0.5f;
        // The flags become one number, so receiving shadows and being unlit gives 1 | 4 = 5.
        const int look = (r->ReceiveShadows() ? 1 : 0) | (r->FlatShading() ? 2 : 0) | (r->Unlit() ? 4 : 0);
        // floor rounds down on both sides of zero: a centre at x = 40 falls in square 1 and one at
        // -5 in square -1.
        statics[{look, static_cast<int>(std::floor(centre.x / 32.0f)), static_cast<int>(std::floor(centre.z / 32.0f)),
                 it.caster}]
            .push_back(r);
        staticMembers_.push_back({r, it.transform, it.transformVersion, it.rendererVersion});
        continue;
      }
    }
    // The size before appending is the index the new batch will have; for a mesh met before,
    // emplace changes nothing and returns the index it already has.
    auto [pos, added] = batchOf.emplace(mesh->Id(), batches_.size());
    if (added) {
      auto s = spare.find(mesh->Id());
      if (s != spare.end()) {
        batches_.push_back(std::move(s->second));
        spare.erase(s);
      } else {
        batches_.emplace_back();
        glGenBuffers(1, &batches_.back().visibleVbo);
        glGenBuffers(1, &batches_.back().casterVbo);
      }
      batches_.back().mesh = mesh;
    }
    batches_[pos->second].items.push_back(it);
  }
  for (auto& [id, b] : spare) {
    glDeleteBuffers(1, &b.visibleVbo);
    glDeleteBuffers(1, &b.casterVbo);
  }
  for (auto& [key, members] : statics) MergeStatic(members, std::get<3>(key));
  unmerged_ = std::move(stillUnmerged);
  builtMeshSet_ = rs.MeshSetVersion();
  seenTransforms_ = Transform::LatestVersion();
  seenRenderers_ = MeshRenderer::LatestVersion();
}

// Updates changed items in place and returns false when that is not enough: a missing or swapped
// mesh, a change between opaque and see-through, or a renderer joining or leaving the merge. A
// rebuild then replaces the items, so stopping half way does no harm. While nothing changes, it
// costs two comparisons.
bool GlRenderer::RefreshItems(bool& anyChanged) {
  if (Transform::LatestVersion() == seenTransforms_ && MeshRenderer::LatestVersion() == seenRenderers_) return true;
  auto refresh = [&](Item& it, bool opaque) {
    if (it.transform->Version() == it.transformVersion && it.renderer->Version() == it.rendererVersion) return true;
    const MeshRenderer& r = *it.renderer;
    // Opacity decides which list an item lives in, so crossing that line needs a rebuild and not
    // an update.
    if (!r.GetMesh() || r.GetMesh()->Indices().empty() || Opaque(r) != opaque) return false;
    if (opaque && r.IsStatic() && !unmerged_.count(&r)) return false;  // joins the merge
    it.transformVersion = it.transform->Version();
    it.rendererVersion = r.Version();
    it.caster = r.CastShadows();
    Fill(r, it.transform->LocalToWorld(), it.inst.model, it.inst.color, it.inst.params, it.lo, it.hi);
    // Tells DrawScene to cull again, because the buffers on the GPU still hold the old values.
    anyChanged = true;
    return true;
  };
  for (Batch& b : batches_)
    for (Item& it : b.items)
      if (it.renderer && (!refresh(it, true) || it.renderer->GetMesh() != b.mesh)) return false;
  // A static renderer that moved or changed leaves the merge for good.
  for (const StaticMember& m : staticMembers_)
    if (m.transform->Version() != m.transformVersion || m.renderer->Version() != m.rendererVersion) {
      // Remembered before the rebuild, which then keeps this one apart. Otherwise a moving static
      // renderer would cause a new merge on every frame it moves.
      unmerged_.insert(m.renderer);
      return false;
    }
  for (Item& it : clearItems_)
    if (!refresh(it, false)) return false;
  // Reached only when all the items are up to date, so the short way out at the top may trust
  // these values.
  seenTransforms_ = Transform::LatestVersion();
  seenRenderers_ = MeshRenderer::LatestVersion();
  return true;
}

// Fills each batch's visible instances and shadow casters, splits them into runs by level of
// detail and uploads them. The lists serve until the next cull, and DrawDecals reads visible,
// visibleLo and visibleHi by the same index, so the three must stay in step.
void GlRenderer::Cull(const Matrix4& viewProj, const Vector3& camPos, bool shadows, const Matrix4& lightViewProj,
                      const Matrix4& shadowedView, const Vector3& lightSweep, float shadowTexel) {
  // A caster counts when it lies in the shadow map and its shadow, swept along the light, can
  // reach the part of the view within the shadow distance.
  const Frustum view(viewProj), light(lightViewProj), shadowed(shadowedView);
  std::vector<std::tuple<int, float, std::size_t>> order;  // level of detail, distance, item
  std::vector<std::pair<int, std::size_t>> cast;
  // Expects the entries sorted by detail: levels 0, 0, 1 at indices 0, 1, 2 give the runs {0, 0,
  // 2} and {1, 2, 1}. Unsorted input would break one level into several draws.
  auto addTo = [](std::vector<Run>& runs, int detail, int index) {
    if (runs.empty() || runs.back().detail != detail) runs.push_back({detail, index, 0});
    ++runs.back().count;
  };
  for (Batch& b : batches_) {
    order.clear();
    cast.clear();
    const bool details = details_ && !b.mesh->Coarser().empty();
    for (std::size_t i = 0; i < b.items.size(); ++i) {
      const Item& it = b.items[i];
      if (view.Meets(it.lo, it.hi))
        order.push_back({details ? ViewDetail(*b.mesh, it.lo, it.hi) : 0, glm::distance(camPos, (it.lo + it.hi) * 0.5f), i});
      // A caster's level follows from its size in shadow map texels. The map is orthographic, so
      // distance plays no part: 3 units across with a texel of 0.1 count as 30.
      if (shadows && it.caster && light.Meets(it.lo, it.hi) &&
          shadowed.Meets(glm::min(it.lo, it.lo + lightSweep), glm::max(it.hi, it.hi + lightSweep)))
        cast.push_back({details ? DetailFor(*b.mesh, glm::length(it.hi - it.lo), 1.0f / shadowTexel) : 0, i});
    }
    // By level of detail, each nearest first, so hidden surfaces fail the depth test before
    // they are shaded.
    std::sort(order.begin(), order.end());
    // Casters need only be grouped by level, as their order within one does not change a depth
    // map.
    std::stable_sort(cast.begin(), cast.end(), [](const auto& a, const auto& c) { return a.first < c.first; });
    b.visible.clear();
    b.visibleLo.clear();
    b.visibleHi.clear();
    b.visibleRuns.clear();
    for (const auto& [detail, d, i] : order) {
      addTo(b.visibleRuns, detail, static_cast<int>(b.visible.size()));
      b.visible.push_back(b.items[i].inst);
      b.visibleLo.push_back(b.items[i].lo);
      b.visibleHi.push_back(b.items[i].hi);
    }
    b.casters.clear();
    b.casterRuns.clear();
    for (const auto& [detail, i] : cast) {
      addTo(b.casterRuns, detail, static_cast<int>(b.casters.size()));
      b.casters.push_back(b.items[i].inst);
    }
    glBindBuffer(GL_ARRAY_BUFFER, b.visibleVbo);
    // Uploaded once per cull and not once per draw, so frames with a still view draw from the same
    // buffers again.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.visible.size() * sizeof(Instance)), b.visible.data(),
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, b.casterVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.casters.size() * sizeof(Instance)), b.casters.data(),
                 GL_DYNAMIC_DRAW);
  }
  culledViewProj_ = viewProj;
  culledLightViewProj_ = lightViewProj;
  culledShadows_ = shadows;
}

// The order of the passes matters: decals, lines and see-through meshes test against the depth
// that the opaque pass wrote, and blend over its colours. The EndPass after each step books its
// time to the right slot.
void GlRenderer::DrawScene(const RenderSystem& rs, const Camera* camera, int width, int height,
                           RenderSystem::FrameStats& stats) {
  const RenderSettings& set = rs.Settings();
  instancing_ = set.instancing;
  // No real view matches a zero matrix, so the comparison below is certain to cull again; the
  // present runs hold levels chosen under the old setting.
  if (details_ != set.detailLevels) culledViewProj_ = Matrix4(0.0f);  // cull again
  details_ = set.detailLevels;
  triangles_ = 0;

  bool moved = false;
  // The set's version is checked first: once renderers have come or gone, the pointers in the
  // items may be stale, and RefreshItems must not follow them.
  if (rs.MeshSetVersion() != builtMeshSet_ || !RefreshItems(moved)) {
    RebuildBatches(rs);
    moved = true;
    ++batchBuilds_;
  }
  stats.batchBuilds = batchBuilds_;

  const Vector3 camPos = camera ? camera->GetTransform().Position() : Vector3(0.0f);
  const Light* light = nullptr;
  // One light is supported: the first active one in the list wins.
  for (const Light* l : rs.Lights())
    if (l->IsActiveAndEnabled()) {
      light = l;
      break;
    }

  // Shadow pass: an orthographic map around the part of the view within the shadow distance.
  Matrix4 lightViewProj(1.0f), shadowedView(1.0f);
  Vector3 lightSweep(0.0f);
  const float shadowDistance = set.shadowDistance;
  // Where one of these is missing, the frame uses a mesh program without SHADOWS, and the map is
  // neither drawn nor read.
  const bool shadows = camera && light && light->Shadows() && shadowDistance > 0;
  // Without a light the direction is a stand-by value that does not show, since the light's colour
  // is then zero.
  const Vector3 lightDir = light ? math::Normalized(light->GetTransform().Forward()) : Vector3(0, -1, 0);
  const int shadowSize = std::clamp(set.shadowMapSize, 256, 4096);
  float shadowTexel = 1;
  if (camera) {
    viewPos_ = camPos;
    // Pixels that one unit covers at distance 1: a height of 1080 and a 90 degree view give 1080 /
    // 2 = 540.
    viewScale_ = float(height) / (2.0f * std::tan(camera->FieldOfView() * 0.5f * Deg2Rad));
  }
  if (shadows) {
    const float tanV = std::tan(camera->FieldOfView() * 0.5f * Deg2Rad);
    const float tanH = tanV * camera->Aspect();
    // Radius of the sphere round the middle of the shadowed view that reaches its far corners: a
    // distance of 100 with both tangents at 1 gives 150. A sphere keeps its size as the camera
    // turns, so the map's texels do too.
    const float radius = shadowDistance * std::sqrt(0.25f + tanH * tanH + tanV * tanV);
    const Vector3 center = camPos + camera->GetTransform().Forward() * (shadowDistance * 0.5f);
    // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
    // light takes the z axis.
    const Vector3 up = std::fabs(lightDir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    // Looking from the origin makes this a pure rotation. The camera's place enters through the
    // bounds of the projection, so the snapping below works on a grid fixed in the world.
    const Matrix4 view = glm::lookAt(Vector3(0.0f), lightDir, up);
    Vector3 c = Vector3(view * Vector4(center, 1.0f));
    const float texel = 2.0f * radius / float(shadowSize);
    shadowTexel = texel;
    // Moving the map in whole texels keeps the edges of still shadows from crawling as the camera
    // moves: with a texel of 0.25, 3.1 becomes 3.0.
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const float back = 200.0f;  // casters between the light and the view
    // The light looks along its negative z, so near and far are negated: depths from c.z + radius
    // + 200 down to c.z - radius are kept.
    const Matrix4 proj = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -(c.z + radius + back),
                                    -(c.z - radius));
    lightViewProj = proj * view;
    // As long as the map's box is deep, so a caster at the near end can throw its shadow to the
    // far end.
    lightSweep = lightDir * (2.0f * radius + back);
    // The camera's view cut off at the shadow distance; the maximum keeps the far plane beyond the
    // near one when that distance is very short.
    shadowedView = glm::perspective(camera->FieldOfView() * Deg2Rad, camera->Aspect(), camera->NearClipPlane(),
                                    std::max(shadowDistance, camera->NearClipPlane() * 2.0f)) *
                   camera->ViewMatrix();
  }

  const Matrix4 viewProj = camera ? camera->ProjectionMatrix() * camera->ViewMatrix() : Matrix4(1.0f);
  // A still camera over a still scene keeps the lists of the last cull. The light's matrix counts
  // only with shadows on.
  if (camera && (moved || viewProj != culledViewProj_ || shadows != culledShadows_ ||
                 (shadows && lightViewProj != culledLightViewProj_)))
    Cull(viewProj, camPos, shadows, lightViewProj, shadowedView, lightSweep, shadowTexel);
  EndPass(stats.passes.prepare);

  if (shadows) {
    EnsureShadowMap(shadowSize);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize, shadowSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Both sides: with the slope offset, the faces turned away keep thin parts' shadows
    // (spokes, limbs) that the lit faces alone would push behind them.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more on steep faces, which together with the
    // shader's own offset keeps surfaces from shadowing themselves.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(depthViewProjU_, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    for (Batch& b : batches_) {
      // No stats are passed, so casters stay out of the count of drawn instances; their totals are
      // added here instead.
      DrawRuns(b, b.casterVbo, b.casterRuns, nullptr);
      stats.shadowCasters += static_cast<int>(b.casters.size());
      stats.drawCalls += instancing_ ? static_cast<int>(b.casterRuns.size()) : static_cast<int>(b.casters.size());
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    EndPass(stats.passes.shadow);
  }

  // Main pass.
  EnsureTarget(width, height, set.msaaSamples, set.smoothEdges);
  // The new frame is not in the picture yet, so Resolve has work to do again.
  resolved_ = false;
  glViewport(0, 0, width, height);
  // glClear obeys the write masks, so depth and stencil are opened before it.
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(set.skyColor.r, set.skyColor.g, set.skyColor.b, 1.0f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (!camera) {  // only the sky: the overlay goes onto the finished picture
    ResolveInto(width, height, false);
    return;
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Triangles turn counter-clockwise about their outward normal in world space; the view's
  // z flip mirrors them, so front faces reach the screen clockwise.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);

  const bool linear = set.linearLighting;
  // Soft filtering is asked for only along with shadows, as it would otherwise compile a second
  // program with the same result. Shadows, soft and linear make 7.
  const int features = (shadows ? kShadows : 0) | (shadows && set.softShadows ? kSoft : 0) | (linear ? kLinear : 0) |
                       (set.hemisphereAmbient ? kHemisphere : 0);
  const MeshProgram& mp = Program(features);
  const GLuint p = mp.program;
  const MeshUniforms& u = mp.u;
  glUseProgram(p);
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
  const Matrix4 identity(1.0f);
  // The shared vertex shader works out decal coordinates in each program; the mesh fragment shader
  // does not use them, so the identity will do.
  glUniformMatrix4fv(u.decal, 1, GL_FALSE, glm::value_ptr(identity));
  glUniform3fv(u.lightDir, 1, glm::value_ptr(lightDir));
  // The intensity is applied after the conversion; squared along with the colour, an intensity of
  // 2 would act as 4.
  const Vector3 lightColor = light ? Linear(light->GetColor(), linear) * light->Intensity() : Vector3(0.0f);
  glUniform3fv(u.lightColor, 1, glm::value_ptr(lightColor));
  const Vector3 ambient = Linear(set.ambient, linear), ground = Linear(set.groundAmbient, linear);
  glUniform3fv(u.ambient, 1, glm::value_ptr(ambient));
  glUniform3fv(u.groundAmbient, 1, glm::value_ptr(ground));
  glUniform1f(u.exposure, linear ? set.exposure : 1.0f);
  glUniform1f(u.shadowStrength, light ? light->ShadowStrength() : 0.0f);
  if (shadows) {
    glUniform1i(u.shadowMap, kShadowUnit);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // Back to unit 0, so code that binds a texture without choosing a unit, such as EnsureMask,
    // does not push the shadow map out.
    glActiveTexture(GL_TEXTURE0);
    glUniform2f(u.shadowTexel, 1.0f / float(shadowSize), std::max(0.0f, set.shadowSoftness));
  }
  glUniform1f(u.shadowDistance, shadowDistance);
  glUniform3fv(u.cameraPos, 1, glm::value_ptr(camPos));
  const Vector3 camFwd = camera->GetTransform().Forward();
  glUniform3fv(u.cameraFwd, 1, glm::value_ptr(camFwd));
  glUniform4f(u.fog, set.fog.enabled ? 1.0f : 0.0f, set.fog.start, set.fog.end, 0.0f);
  const Vector3 fogColor = Linear(set.FogColor(), linear);
  glUniform3fv(u.fogColor, 1, glm::value_ptr(fogColor));

  for (Batch& b : batches_) DrawRuns(b, b.visibleVbo, b.visibleRuns, &stats);
  EndPass(stats.passes.opaque);

  DrawDecals(rs, *camera, viewProj, width, height, stats);
  EndPass(stats.passes.decals);
  DrawLines(rs, *camera, viewProj, stats);
  EndPass(stats.passes.lines);

  if (!clearItems_.empty()) {
    // Cull goes through the batches and not these items, so they are tested against the view here.
    const Frustum view(viewProj);
    std::vector<std::pair<float, const Item*>> clear;
    for (const Item& it : clearItems_)
      if (view.Meets(it.lo, it.hi)) clear.push_back({glm::distance(camPos, Vector3(it.inst.model[12], it.inst.model[13], it.inst.model[14])), &it});
    // Blending depends on order, so the farthest goes first. The distance is to the object's
    // origin, the last column of its matrix.
    std::sort(clear.begin(), clear.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Decals and lines put their own programs in use; the mesh program still holds the uniforms
    // set above.
    glUseProgram(p);
    glEnable(GL_BLEND);
    // Alpha has a source factor of one so that an opaque picture stays opaque: 0.5 over 1 gives
    // 0.5 + 0.5 = 1, where the colour's factor would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Tested but not written, so one see-through surface does not cut out another drawn after it.
    glDepthMask(GL_FALSE);
    std::vector<Instance> one(1);
    for (const auto& [d, it] : clear) {
      one[0] = it->inst;
      const auto& mesh = it->renderer->GetMesh();
      DrawInstances(Gpu(DetailMesh(mesh, ViewDetail(*mesh, it->lo, it->hi))), one, &stats);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  EndPass(stats.passes.seeThrough);
  DrawOutlines(rs, viewProj, width, height, stats);
  EndPass(stats.passes.outlines);
  // Particles and the overlay are soft or pixel-aligned and gain nothing from multisampling but
  // would pay it for every sample they blend: they go onto the resolved picture, whose depth
  // comes along for the particles' depth test.
  ResolveInto(width, height, !rs.ParticleSystems().empty());  // their depth test needs the depth
  EndPass(stats.passes.resolve);
  DrawParticles(rs, *camera, viewProj, stats);
  EndPass(stats.passes.particles);
  glBindVertexArray(0);
  stats.triangles = triangles_;
}

// Gathers the shown outlines' parts and screen boxes, draws their silhouettes into the mask, then
// lays a rim quad for each on the scene. The depth test is off throughout, so an outline shows
// through whatever stands in front of it.
void GlRenderer::DrawOutlines(const RenderSystem& rs, const Matrix4& viewProj, int width, int height,
                              RenderSystem::FrameStats& stats) {
  if (rs.Outlines().empty()) return;
  // Every outline's parts and its place on screen, grown by the rim.
  struct Shown {
    const Outline* outline;
    std::vector<MeshRenderer*> parts;
    std::vector<Instance> inst;
    std::vector<int> detail;
    int x0, y0, x1, y1;
  };
  std::vector<Shown> shown;
  for (const Outline* o : rs.Outlines()) {
    if (!o->IsShown() || o->Width() <= 0) continue;
    Shown s{o, {}, {}, {}, 0, 0, 0, 0};
    for (MeshRenderer* r : o->GetSceneObject().GetComponentsInChildren<MeshRenderer>())
      if (r->IsActiveAndEnabled() && r->GetMesh() && !r->GetMesh()->Indices().empty()) s.parts.push_back(r);
    if (s.parts.empty()) continue;
    s.inst.resize(s.parts.size());
    s.detail.resize(s.parts.size());
    ScreenBox box;
    for (std::size_t i = 0; i < s.parts.size(); ++i) {
      Vector3 lo, hi;
      Fill(*s.parts[i], s.parts[i]->GetTransform().LocalToWorld(), s.inst[i].model, s.inst[i].color, s.inst[i].params,
           lo, hi);
      s.detail[i] = ViewDetail(*s.parts[i]->GetMesh(), lo, hi);  // the silhouette as the scene drew it
      // The bits of k pick a corner of the box: 5 is high x, low y, high z.
      for (int k = 0; k < 8; ++k)
        box.Add(viewProj, Vector3((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z), width, height);
    }
    box.Pixels(width, height, o->Width() + 2, s.x0, s.y0, s.x1, s.y1);
    // An outline wholly off the screen has an empty box and takes up no channel.
    if (s.x1 <= s.x0 || s.y1 <= s.y0) continue;
    shown.push_back(std::move(s));
  }
  if (shown.empty()) return;

  EnsureMask(width, height);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_SCISSOR_TEST);
  std::vector<float> quads;
  std::vector<Instance> inst;
  struct PartRun {
    const std::shared_ptr<const Mesh>* mesh;
    int first, count;
  };
  std::vector<std::vector<PartRun>> runs;  // per outline of the round: its parts, mesh by mesh
  // Four outlines at a time, one to each channel of the mask: one switch to the mask and back
  // per four (each switch makes the driver finish what was drawn before it).
  for (std::size_t first = 0; first < shown.size(); first += 4) {
    const std::size_t last = std::min(first + 4, shown.size());
    // Clear where the rims will read: their boxes grown once more by the rim's reach.
    int cx0 = width, cy0 = height, cx1 = 0, cy1 = 0;
    for (std::size_t k = first; k < last; ++k) {
      // A pixel of the rim's quad looks up to the rim's width beyond the quad; what an earlier
      // round left there would count as a hit.
      const int reach = static_cast<int>(std::ceil(shown[k].outline->Width())) + 1;
      cx0 = std::min(cx0, std::max(0, shown[k].x0 - reach));
      cy0 = std::min(cy0, std::max(0, shown[k].y0 - reach));
      cx1 = std::max(cx1, std::min(width, shown[k].x1 + reach));
      cy1 = std::max(cy1, std::min(height, shown[k].y1 + reach));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, maskFbo_);
    glScissor(cx0, cy0, cx1 - cx0, cy1 - cy0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_BLEND);
    glUseProgram(maskProgram_);
    glUniformMatrix4fv(maskViewProjU_, 1, GL_FALSE, glm::value_ptr(viewProj));
    // The round's parts in one instance buffer, each outline's grouped by mesh: one instanced
    // call per mesh of an outline.
    inst.clear();
    runs.assign(last - first, {});
    for (std::size_t k = first; k < last; ++k) {
      const Shown& s = shown[k];
      std::vector<std::pair<const std::shared_ptr<const Mesh>*, std::size_t>> byMesh;
      for (std::size_t i = 0; i < s.parts.size(); ++i)
        byMesh.push_back({&DetailMesh(s.parts[i]->GetMesh(), s.detail[i]), i});
      // Puts equal meshes side by side: parts with meshes 7, 9, 7 become 7, 7, 9 and take two runs
      // in place of three.
      std::stable_sort(byMesh.begin(), byMesh.end(),
                       [](const auto& a, const auto& b) { return (*a.first)->Id() < (*b.first)->Id(); });
      for (const auto& [mesh, i] : byMesh) {
        auto& r = runs[k - first];
        // The start is counted in the round's shared buffer, so the second outline's runs follow
        // the first one's records.
        if (r.empty() || *r.back().mesh != *mesh) r.push_back({mesh, static_cast<int>(inst.size()), 0});
        ++r.back().count;
        inst.push_back(s.inst[i]);
      }
    }
    glBindBuffer(GL_ARRAY_BUFFER, outlineVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(inst.size() * sizeof(Instance)), inst.data(), GL_STREAM_DRAW);
    quads.clear();
    for (std::size_t k = first; k < last; ++k) {
      const Shown& s = shown[k];
      const int channel = static_cast<int>(k - first);
      // Writing to a single channel lets silhouettes overlap in the mask without spoiling each
      // other.
      glColorMask(channel == 0, channel == 1, channel == 2, channel == 3);
      glScissor(s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0);
      for (const PartRun& r : runs[k - first]) {
        DrawBatch(Gpu(*r.mesh), outlineVbo_, r.first, r.count, nullptr);
        stats.drawCalls += instancing_ ? 1 : r.count;
      }
      // The rim's quad over the outline's box: corners in clip space, colour, channel, width.
      const Color c = s.outline->GetColor();
      // From pixels to clip space: 250 of 1000 becomes 2 * 0.25 - 1 = -0.5.
      const float nx0 = 2.0f * float(s.x0) / float(width) - 1, nx1 = 2.0f * float(s.x1) / float(width) - 1;
      const float ny0 = 2.0f * float(s.y0) / float(height) - 1, ny1 = 2.0f * float(s.y1) / float(height) - 1;
      const float corner[6][2] = {{nx0, ny0}, {nx1, ny0}, {nx1, ny1}, {nx0, ny0}, {nx1, ny1}, {nx0, ny1}};
      // Eight floats per corner, as rimVao_ was set up to read them and as the vertex count at the
      // draw assumes.
      for (const auto& q : corner)
        quads.insert(quads.end(), {q[0], q[1], c.r, c.g, c.b, c.a, float(channel), s.outline->Width()});
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The rims round them, on the scene, in the outlines' order.
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(rimProgram_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, maskTex_);
    glUniform1i(rimU_.mask, 0);
    glUniform2f(rimU_.size, float(width), float(height));
    glBindVertexArray(rimVao_);
    glBindBuffer(GL_ARRAY_BUFFER, rimVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(float)), quads.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size() / 8));
    stats.drawCalls++;
    glDisable(GL_BLEND);
    // Each round limits its clear and its silhouettes by scissor, while the rims are drawn without
    // it.
    glEnable(GL_SCISSOR_TEST);
  }
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glBindVertexArray(0);
}

// Keeps one RGBA texture of the target's size. New storage has undefined contents, which is one
// more reason each round clears the area it reads.
void GlRenderer::EnsureMask(int width, int height) {
  if (maskTex_ && maskW_ == width && maskH_ == height) return;
  if (!maskTex_) {
    glGenTextures(1, &maskTex_);
    glGenFramebuffers(1, &maskFbo_);
  }
  glBindTexture(GL_TEXTURE_2D, maskTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  detail::SetTextureSampling(GL_NEAREST, false);
  glBindFramebuffer(GL_FRAMEBUFFER, maskFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, maskTex_, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw Error(fmt::format("Outline mask of {}x{} is not complete", width, height));
  // Building the mask changed the bound framebuffer, so the scene's is put back.
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
  maskW_ = width;
  maskH_ = height;
}

// Builds camera-facing quads on the CPU and draws each system with one call. It has to follow
// ResolveInto, which leaves the picture with the scene's depth bound: nearer surfaces hide
// particles, while particles write no depth.
void GlRenderer::DrawParticles(const RenderSystem& rs, const Camera& camera, const Matrix4& viewProj,
                               RenderSystem::FrameStats& stats) {
  if (rs.ParticleSystems().empty()) return;
  const Transform& ct = camera.GetTransform();
  const Vector3 camPos = ct.Position(), camFwd = ct.Forward();
  // The camera's own axes span each quad, so all of them lie parallel to the screen.
  const Vector3 right = ct.Right(), up = ct.Up();
  // Systems far to near, so the nearer ones blend over the farther.
  std::vector<std::pair<float, const ParticleSystem*>> order;
  for (const ParticleSystem* ps : rs.ParticleSystems())
    if (!ps->Particles().empty())
      order.push_back({glm::dot(ps->GetTransform().Position() - camPos, camFwd), ps});
  if (order.empty()) return;
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

  const RenderSettings& set = rs.Settings();
  glUseProgram(particleProgram_);
  glUniformMatrix4fv(particleU_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  // Left in sRGB, unlike the mesh pass's fog colour, because particles blend onto a picture that
  // has already been converted back.
  const Color fogColor = set.FogColor();
  glUniform3f(particleU_.fogColor, fogColor.r, fogColor.g, fogColor.b);
  glUniform3fv(particleU_.cameraPos, 1, glm::value_ptr(camPos));
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  std::vector<std::pair<float, std::uint32_t>> depth;
  for (const auto& [_, ps] : order) {
    const auto& parts = ps->Particles();
    const int n = static_cast<int>(parts.size());
    // The index pattern is the same for all systems, so one buffer serves them and grows when a
    // larger count comes. Growing at least twofold keeps that rare: from 100, a need for 120 makes
    // 200.
    if (n > particleIndexCapacity_) {
      const int cap = std::max(n, particleIndexCapacity_ * 2);
      std::vector<std::uint32_t> idx(static_cast<std::size_t>(cap) * 6);
      for (int i = 0; i < cap; ++i) {
        const std::uint32_t b = static_cast<std::uint32_t>(i) * 4;
        // Two triangles share corners 0 and 2 of a quad; the second particle gets 4, 5, 6, 4, 6,
        // 7.
        const std::uint32_t q[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(q, q + 6, idx.begin() + static_cast<std::ptrdiff_t>(i) * 6);
      }
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                   GL_STATIC_DRAW);
      particleIndexCapacity_ = cap;
    }
    const bool additive = ps->blend == ParticleBlend::Additive;
    // World-space particles already hold their final positions; the others are moved by the
    // system's position.
    const Vector3 offset = ps->worldSpace ? Vector3(0.0f) : ps->GetTransform().Position();
    // Alpha-blended particles far to near; additive ones add up in any order.
    depth.clear();
    // Sorting pairs of depth and index leaves the system's own particle list as it is.
    for (int i = 0; i < n; ++i)
      depth.push_back({additive ? 0.0f : glm::dot(parts[i].position + offset - camPos, camFwd), static_cast<std::uint32_t>(i)});
    if (!additive)
      std::sort(depth.begin(), depth.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    particleVerts_.clear();
    // Four corners of nine floats each.
    particleVerts_.reserve(static_cast<std::size_t>(n) * 36);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& [__, i] : depth) {
      const ParticleSystem::Particle& p = parts[i];
      // The share of its life that has passed, 0.5 s of 2 s giving 0.25; colour and size are
      // looked up by it.
      const float u = p.age / p.lifetime;
      const Color c = ps->ColorAt(u);
      const float half = 0.5f * p.size * ps->SizeAt(u);
      const Vector3 centre = p.position + offset;
      for (const auto& k : corners) {
        const Vector3 q = centre + right * (k[0] * half) + up * (k[1] * half);
        particleVerts_.insert(particleVerts_.end(), {q.x, q.y, q.z, k[0], k[1], c.r, c.g, c.b, c.a});
      }
    }
    glUniform4f(particleU_.fog, set.fog.enabled ? 1.0f : 0.0f, set.fog.start, set.fog.end, additive ? 1.0f : 0.0f);
    // Additive blending adds the colour and keeps the target's alpha. The other case has a source
    // factor of one because the shader has already multiplied the colour by alpha.
    if (additive) glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVerts_.size() * sizeof(float)), particleVerts_.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_INT, nullptr);
    stats.drawCalls++;
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

// Draws the visible opaque instances near each projector again, with a shader that shows the
// picture only inside the projector's box. LEQUAL lets a surface pass against its own depth. The
// lists and runs come from the last cull, so the levels of detail match; a different level would
// miss that depth.
void GlRenderer::DrawDecals(const RenderSystem& rs, const Camera& camera, const Matrix4& viewProj, int width,
                            int height, RenderSystem::FrameStats& stats) {
  if (rs.Decals().empty()) return;
  const GLuint p = decalProgram_;
  glUseProgram(p);
  const DecalUniforms& u = decalU_;
  const Matrix4 identity(1.0f);
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(identity));
  glUniform1i(u.tex, 0);
  const RenderSettings& set = rs.Settings();
  glUniform4f(u.fog, set.fog.enabled ? 1.0f : 0.0f, set.fog.start, set.fog.end, 0.0f);
  const Color fogColor = set.FogColor();
  glUniform3f(u.fogColor, fogColor.r, fogColor.g, fogColor.b);
  const Vector3 camPos = camera.GetTransform().Position();
  glUniform3fv(u.cameraPos, 1, glm::value_ptr(camPos));
  glEnable(GL_BLEND);
  // The factors zero and one for alpha leave the target's alpha as it was.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_SCISSOR_TEST);
  for (const DecalProjector* d : rs.Decals()) {
    const Matrix4 toBox = d->WorldToProjector();
    // A projector placed at a point that is not finite (an endless flight curve) shows nothing.
    bool finite = true;
    for (int col = 0; col < 4; ++col) finite = finite && Finite(Vector3(toBox[col])) && std::isfinite(toBox[col].w);
    if (!finite) continue;
    const Matrix4 fromBox = glm::inverse(toBox);
    // The box in world space and on screen.
    Vector3 lo(1e30f), hi(-1e30f);
    ScreenBox screen;
    for (int i = 0; i < 8; ++i) {
      // Corners of the box in its own coordinates, picked by the bits of i: 6 is (-0.5, 0.5, 1).
      const Vector3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 1.0f : 0.0f);
      const Vector3 w = Vector3(fromBox * Vector4(corner, 1.0f));
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
      screen.Add(viewProj, w, width, height);
    }
    int x0, y0, x1, y1;
    screen.Pixels(width, height, 0.0f, x0, y0, x1, y1);
    if (x1 <= x0 || y1 <= y0) continue;
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glUniformMatrix4fv(u.decal, 1, GL_FALSE, glm::value_ptr(toBox));
    const Color c = d->GetColor();
    glUniform4f(u.tint, c.r, c.g, c.b, c.a);
    const Vector3 dir = d->GetTransform().Forward();
    glUniform3fv(u.dir, 1, glm::value_ptr(dir));
    glActiveTexture(GL_TEXTURE0);
    // Without a picture, the white texture lets the plain tint show.
    if (d->GetTexture()) d->GetTexture()->BindGl();
    else glBindTexture(GL_TEXTURE_2D, whiteTex_);
    // Only the surfaces whose boxes meet the projector's.
    std::vector<Instance> hit;
    for (Batch& b : batches_)
      for (const Run& run : b.visibleRuns) {  // each with the level of detail the scene was drawn with
        // The hits are scattered through the run, so they are copied together to be drawn in one
        // call.
        hit.clear();
        // Two boxes overlap when each begins before the other ends on all three axes. Unlit
        // instances, with params[2] at 1, take no decals.
        for (int i = run.first; i < run.first + run.count; ++i)
          if (b.visible[i].params[2] < 0.5f && glm::all(glm::lessThanEqual(b.visibleLo[i], hi)) &&
              glm::all(glm::lessThanEqual(lo, b.visibleHi[i])))
            hit.push_back(b.visible[i]);
        DrawInstances(Gpu(DetailMesh(b.mesh, run.detail)), hit, nullptr);
        if (!hit.empty()) stats.drawCalls++;
      }
  }
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Turns the lines into world-space triangles, a camera-facing band with a disc at each point, and
// draws them in one call. They are therefore not sorted by distance, and a single see-through line
// turns blending on for the whole call.
void GlRenderer::DrawLines(const RenderSystem& rs, const Camera& camera, const Matrix4& viewProj,
                           RenderSystem::FrameStats& stats) {
  std::vector<float> v;
  const Vector3 camPos = camera.GetTransform().Position();
  bool anyClear = false;
  for (const LineRenderer* line : rs.Lines()) {
    const Color c = line->GetColor();
    const float half = line->Width() * 0.5f;
    auto push = [&](const Vector3& q) { v.insert(v.end(), {q.x, q.y, q.z, c.r, c.g, c.b, c.a}); };
    // A point that is not finite (an endless flight curve) breaks the line: each finite run is drawn.
    const auto& all = line->Positions();
    std::size_t begin = 0;
    while (begin < all.size()) {
      while (begin < all.size() && !Finite(all[begin])) ++begin;
      std::size_t end = begin;
      while (end < all.size() && Finite(all[end])) ++end;
      const std::size_t n = end - begin;
      // A run of one point has no direction to build a band from and is skipped.
      if (n >= 2) {
        anyClear = anyClear || c.a < 0.999f;
        const Vector3* pts = all.data() + begin;
        std::vector<Vector3> left(n), right(n);
        for (std::size_t i = 0; i < n; ++i) {
          // The tangent spans both neighbours inside a run and one at its ends: for three points
          // it goes from 0 to 1, from 0 to 2 and from 1 to 2.
          const Vector3 a = pts[i == 0 ? 0 : i - 1], b = pts[i + 1 < n ? i + 1 : i];
          Vector3 t = math::Normalized(b - a);
          // Repeated points give no direction, so a fixed one takes its place.
          if (t == Vector3(0.0f)) t = math::Right;
          Vector3 side = glm::cross(t, math::Normalized(camPos - pts[i]));
          // Where the line runs straight towards the camera, the cross product vanishes and says
          // nothing about sideways; the up axis then decides.
          if (glm::length(side) < 1e-5f) side = glm::cross(t, math::Up);
          side = math::Normalized(side) * half;
          left[i] = pts[i] - side;
          right[i] = pts[i] + side;
        }
        // Two triangles per segment, sharing the diagonal from left[i] to right[i + 1].
        // Neighbouring segments use the same edge points, so the band has no gaps.
        for (std::size_t i = 0; i + 1 < n; ++i) {
          push(left[i]);
          push(right[i]);
          push(right[i + 1]);
          push(left[i]);
          push(right[i + 1]);
          push(left[i + 1]);
        }
        // Round joins and caps: a disc facing the camera at every point fills the wedge where
        // the band turns and rounds its ends.
        constexpr int kSegments = 12;
        for (std::size_t i = 0; i < n; ++i) {
          const Vector3 side = (right[i] - left[i]) * 0.5f;
          Vector3 across = glm::cross(math::Normalized(camPos - pts[i]), side);
          // A line of zero width, or a camera exactly on the point, leaves no plane to lay the
          // disc in.
          if (glm::length(across) < 1e-6f) continue;
          across = math::Normalized(across) * half;
          Vector3 prev = pts[i] + side;
          for (int k = 1; k <= kSegments; ++k) {
            // side and across are equally long and at right angles, so they trace a circle of half
            // the line's width: at k = 3 the angle is 90 degrees and q is pts[i] + across.
            const float a = 2.0f * 3.14159265f * float(k) / float(kSegments);
            const Vector3 q = pts[i] + side * std::cos(a) + across * std::sin(a);
            push(pts[i]);
            push(prev);
            push(q);
            prev = q;
          }
        }
      }
      begin = end;
    }
  }
  if (v.empty()) return;
  glUseProgram(lineProgram_);
  glUniformMatrix4fv(lineViewProjU_, 1, GL_FALSE, glm::value_ptr(viewProj));
  // Triangles may come out wound either way, depending on the view, so both sides are drawn.
  glDisable(GL_CULL_FACE);
  if (anyClear) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Joins overlap the bands: the stencil lets each pixel blend once, so a see-through line
    // shows no darker beads at its points.
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0x80);
    // A pixel passes while its top bit is clear, and drawing it sets the bit; one that fails the
    // depth test leaves it alone. The clear at the start of the main pass left the bits at 0.
    glStencilFunc(GL_NOTEQUAL, 0x80, 0x80);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  }
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
  // Seven floats per vertex, as push writes them: position, then colour.
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 7));
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  // Opened fully again, because a narrowed mask would also limit later stencil clears.
  glStencilMask(0xFF);
  glEnable(GL_CULL_FACE);
  stats.drawCalls++;
}

// Reads the finished picture, so the frame has to be resolved first; a multisampled buffer could
// not be read directly. The size asked for should not go beyond the target's.
Texture GlRenderer::ReadPixels(int width, int height) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (outFbo_) glBindFramebuffer(GL_READ_FRAMEBUFFER, outFbo_);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL reads bottom row first; pictures keep the top row first.
  std::vector<std::uint8_t> out(px.size());
  // The rows are copied in reverse: with a height of 3, output rows 0, 1, 2 come from 2, 1, 0.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(&out[static_cast<std::size_t>(y) * row], &px[static_cast<std::size_t>(height - 1 - y) * row], row);
  // Blending can leave other alpha values behind, and the returned picture is to be opaque.
  for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return Texture(width, height, std::move(out));
}

void GlRenderer::Present() {
  if (isWindow_) {
    // The resolved picture onto the window's surface.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (outFbo_) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, outFbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      // Copied pixel for pixel without scaling. If the window has just changed size, the part
      // common to both is shown: a window 800 wide over a picture 1000 wide gets the first 800
      // columns.
      glBlitFramebuffer(0, 0, std::min(w, targetW_), std::min(h, targetH_), 0, 0, std::min(w, targetW_),
                        std::min(h, targetH_), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    SDL_GL_SwapWindow(window_);
  } else {
    glFinish();  // the frame is done when its time is taken
  }  // the frame is done when its time is taken
}

}  // namespace engine
