#include "engine/render/GlRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRendererParts.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <GLES3/gl3.h>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <map>
#include <unordered_map>
#include <tuple>

// The opaque pass and the see-through one after it: the mesh renderers kept in batches between
// frames (one per mesh, drawn instanced; still ones merged by ground square), culled against the
// view and the light, each batch's instances by level of detail, nearest first.

namespace engine {

using namespace gl;

const std::shared_ptr<const Mesh>& GlRenderer::DetailMesh(const std::shared_ptr<const Mesh>& mesh, int detail) {
  return detail <= 0 ? mesh : mesh->Coarser()[static_cast<std::size_t>(detail - 1)].mesh;
}

int GlRenderer::DetailFor(const Mesh& mesh, float across, float pixelsPerUnit) {
  const float pixels = across * pixelsPerUnit;
  int detail = 0;
  const auto& coarser = mesh.Coarser();
  while (detail < static_cast<int>(coarser.size()) && pixels < coarser[static_cast<std::size_t>(detail)].belowPixels)
    ++detail;
  return detail;
}

int GlRenderer::ViewDetail(const Mesh& mesh, const Vector3& lo, const Vector3& hi) const {
  if (!details_ || mesh.Coarser().empty()) return 0;
  const float across = glm::length(hi - lo);
  // The box's nearest possible point: it is never drawn smaller than it may be.
  const float d = std::max(glm::distance(viewPos_, (lo + hi) * 0.5f) - 0.5f * across, 1e-3f);
  return DetailFor(mesh, across, viewScale_ / d);
}

void GlRenderer::MergeStatic(const std::vector<MeshRenderer*>& members, bool caster, std::map<MergeKey, Batch>& spare) {
  MergeKey key;
  key.reserve(members.size());
  for (MeshRenderer* r : members) key.push_back({r, r->Version(), r->GetTransform().Version()});
  // The same members, none changed since: the merge made before is still right.
  if (auto it = spare.find(key); it != spare.end()) {
    batches_.push_back(std::move(it->second));
    spare.erase(it);
    return;
  }
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  for (MeshRenderer* r : members) {
    const Mesh& mesh = *r->GetMesh();
    const Matrix4& w = r->GetTransform().LocalToWorld();
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(w)));
    const Color c = r->GetColor();
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (MeshVertex v : mesh.Vertices()) {
      v.position = Vector3(w * Vector4(v.position, 1.0f));
      v.normal = math::Normalized(normals * v.normal);
      v.color = Color(v.color.r * c.r, v.color.g * c.g, v.color.b * c.b, 1.0f);
      vertices.push_back(v);
    }
    for (std::uint32_t i : mesh.Indices()) indices.push_back(base + i);
  }
  if (indices.empty()) return;
  Batch b;
  b.mesh = std::make_shared<Mesh>("Static merge", std::move(vertices), std::move(indices));
  b.merged = std::move(key);
  glGenBuffers(1, &b.visibleVbo);
  glGenBuffers(1, &b.casterVbo);
  Item it;
  Vector3 lo, hi;
  const MeshRenderer& first = *members.front();
  Fill(first, Matrix4(1.0f), it.inst.model, it.inst.color, it.inst.params, lo, hi);
  for (float& c : it.inst.color) c = 1.0f;  // the colours are in the vertices
  it.lo = b.mesh->BoundsMin();
  it.hi = b.mesh->BoundsMax();
  it.caster = caster;
  b.items.push_back(it);
  batches_.push_back(std::move(b));
}

void GlRenderer::RebuildBatches(const RenderSystem& rs) {
  std::map<std::uint64_t, std::size_t> batchOf;
  // Renderers merged into one mesh each group: the static ones by look (shadow and shading
  // flags) and by 32-unit square of the ground, so the merged meshes can still be culled; and
  // the held ones — not static, but not moved since they were first drawn (the pieces of a
  // building standing whole, people and machines at rest, scenery) — likewise, in merges of
  // their own. A member that moves or changes leaves its merge for good (a building's pieces
  // as a blast frees them) and is drawn instanced with the other users of its mesh. Meshes with
  // coarser versions stay instanced, so they keep their levels of detail.
  std::map<std::tuple<int, int, int, bool, bool>, std::vector<MeshRenderer*>> statics;
  std::unordered_set<const MeshRenderer*> stillUnmerged;
  staticMembers_.clear();
  for (Batch& b : batches_)
    if (b.merged.empty()) b.items.clear();  // a merge keeps its one item
  std::vector<Batch> old = std::move(batches_);
  batches_.clear();
  clearItems_.clear();
  // Batches keep their buffers when their mesh is still drawn, merges when their members are
  // the same.
  std::map<std::uint64_t, Batch> spare;
  std::map<MergeKey, Batch> spareMerges;
  for (Batch& b : old) {
    if (b.merged.empty()) spare.emplace(b.mesh->Id(), std::move(b));
    else spareMerges.emplace(b.merged, std::move(b));
  }
  for (MeshRenderer* r : rs.MeshRenderers()) {
    const auto& mesh = r->GetMesh();
    if (!mesh || mesh->Indices().empty()) continue;
    Item it;
    it.renderer = r;
    it.transform = &r->GetTransform();
    it.transformVersion = it.transform->Version();
    it.rendererVersion = r->Version();
    it.caster = r->CastShadows();
    Fill(*r, it.transform->LocalToWorld(), it.inst.model, it.inst.color, it.inst.params, it.lo, it.hi);
    if (!Opaque(*r)) {
      clearItems_.push_back(it);
      continue;
    }
    const bool held = mergeStill_ && !r->IsStatic() && mesh->Coarser().empty();
    if (r->IsStatic() || held) {
      if (unmerged_.count(r)) {
        stillUnmerged.insert(r);
      } else {
        const Vector3 centre = (it.lo + it.hi) * 0.5f;
        const int look = (r->ReceiveShadows() ? 1 : 0) | (r->FlatShading() ? 2 : 0) | (r->Unlit() ? 4 : 0);
        statics[{look, static_cast<int>(std::floor(centre.x / 32.0f)), static_cast<int>(std::floor(centre.z / 32.0f)),
                 it.caster, held}]
            .push_back(r);
        staticMembers_.push_back({r, it.transform, it.transformVersion, it.rendererVersion});
        continue;
      }
    }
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
  for (auto& [key, members] : statics) MergeStatic(members, std::get<3>(key), spareMerges);
  for (auto& [key, b] : spareMerges) {
    glDeleteBuffers(1, &b.visibleVbo);
    glDeleteBuffers(1, &b.casterVbo);
  }
  stillStale_ = movingStale_ = true;  // batches may have gone with their casters
  unmerged_ = std::move(stillUnmerged);
  builtMeshSet_ = rs.MeshSetVersion();
  seenTransforms_ = Transform::LatestVersion();
  seenRenderers_ = MeshRenderer::LatestVersion();
}

bool GlRenderer::RefreshItems(bool& anyChanged) {
  if (Transform::LatestVersion() == seenTransforms_ && MeshRenderer::LatestVersion() == seenRenderers_) return true;
  auto refresh = [&](Item& it, bool opaque) {
    if (it.transform->Version() == it.transformVersion && it.renderer->Version() == it.rendererVersion) return true;
    const MeshRenderer& r = *it.renderer;
    if (!r.GetMesh() || r.GetMesh()->Indices().empty() || Opaque(r) != opaque) return false;
    if (opaque && r.IsStatic() && !unmerged_.count(&r)) return false;  // joins the merge
    it.transformVersion = it.transform->Version();
    it.rendererVersion = r.Version();
    it.caster = r.CastShadows();
    Fill(r, it.transform->LocalToWorld(), it.inst.model, it.inst.color, it.inst.params, it.lo, it.hi);
    anyChanged = true;
    return true;
  };
  for (Batch& b : batches_)
    for (Item& it : b.items)
      if (it.renderer && (!refresh(it, true) || it.renderer->GetMesh() != b.mesh)) return false;
  // A static renderer that moved or changed leaves the merge for good.
  // All that moved leave together: one rebuild, not one per member.
  bool left = false;
  for (const StaticMember& m : staticMembers_)
    if (m.transform->Version() != m.transformVersion || m.renderer->Version() != m.rendererVersion) {
      unmerged_.insert(m.renderer);
      left = true;
    }
  if (left) return false;
  for (Item& it : clearItems_)
    if (!refresh(it, false)) return false;
  seenTransforms_ = Transform::LatestVersion();
  seenRenderers_ = MeshRenderer::LatestVersion();
  return true;
}

namespace {
// Lists of plain values equal byte for byte.
template <typename T>
bool Same(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}
}  // namespace

bool GlRenderer::Replace(std::vector<Instance>& fresh, std::vector<Run>& freshRuns, std::vector<Instance>& kept,
                         std::vector<Run>& keptRuns, unsigned vbo) {
  if (Same(fresh, kept) && Same(freshRuns, keptRuns)) return false;
  std::swap(fresh, kept);
  std::swap(freshRuns, keptRuns);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kept.size() * sizeof(Instance)), kept.data(), GL_DYNAMIC_DRAW);
  return true;
}

void GlRenderer::Cull(const Matrix4& viewProj, const Vector3& camPos, bool shadows, const Matrix4& lightViewProj,
                      const Matrix4& shadowedView, const Vector3& lightSweep, float shadowTexel) {
  // A caster counts when it lies in the shadow map and its shadow, swept along the light, can
  // reach the part of the view within the shadow distance.
  const Frustum view(viewProj), light(lightViewProj), shadowed(shadowedView);
  std::vector<std::tuple<int, float, std::size_t>> order;  // level of detail, distance, item
  std::vector<std::pair<int, std::size_t>> cast;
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
      if (shadows && it.caster && light.Meets(it.lo, it.hi) &&
          shadowed.Meets(glm::min(it.lo, it.lo + lightSweep), glm::max(it.hi, it.hi + lightSweep)))
        cast.push_back({details ? DetailFor(*b.mesh, glm::length(it.hi - it.lo), 1.0f / shadowTexel) : 0, i});
    }
    // By level of detail, each nearest first, so hidden surfaces fail the depth test before
    // they are shaded.
    std::sort(order.begin(), order.end());
    std::stable_sort(cast.begin(), cast.end(), [](const auto& a, const auto& c) { return a.first < c.first; });
    // New lists are uploaded only when they differ from what the buffers hold; a change of the
    // casters means the shadow map must be drawn again.
    std::vector<Instance>& visible = cullVisible_;
    std::vector<Run>& visibleRuns = cullVisibleRuns_;
    visible.clear();
    visibleRuns.clear();
    b.visibleLo.clear();
    b.visibleHi.clear();
    for (const auto& [detail, d, i] : order) {
      addTo(visibleRuns, detail, static_cast<int>(visible.size()));
      visible.push_back(b.items[i].inst);
      b.visibleLo.push_back(b.items[i].lo);
      b.visibleHi.push_back(b.items[i].hi);
    }
    std::vector<Instance>& casters = cullCasters_;
    std::vector<Run>& casterRuns = cullCasterRuns_;
    casters.clear();
    casterRuns.clear();
    for (const auto& [detail, i] : cast) {
      addTo(casterRuns, detail, static_cast<int>(casters.size()));
      casters.push_back(b.items[i].inst);
    }
    Replace(visible, visibleRuns, b.visible, b.visibleRuns, b.visibleVbo);
    if (Replace(casters, casterRuns, b.casters, b.casterRuns, b.casterVbo))
      (b.merged.empty() ? movingStale_ : stillStale_) = true;
  }
  culledViewProj_ = viewProj;
  culledLightViewProj_ = lightViewProj;
  culledShadows_ = shadows;
}

unsigned GlRenderer::DrawOpaque(const RenderSettings& set, const Camera& camera, const Matrix4& viewProj,
                                const Light* light, const ShadowView& shadow, RenderSystem::FrameStats& stats) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Triangles turn counter-clockwise about their outward normal in world space; the view's
  // z flip mirrors them, so front faces reach the screen clockwise.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);

  const bool shadows = shadow.on;
  const bool linear = set.linearLighting;
  const int features = (shadows ? kShadows : 0) | (shadows && set.softShadows ? kSoft : 0) | (linear ? kLinear : 0) |
                       (set.hemisphereAmbient ? kHemisphere : 0);
  const MeshProgram& mp = Program(features);
  const GLuint p = mp.program;
  const MeshUniforms& u = mp.u;
  glUseProgram(p);
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(shadow.lightViewProj));
  const Matrix4 identity(1.0f);
  glUniformMatrix4fv(u.decal, 1, GL_FALSE, glm::value_ptr(identity));
  glUniform3fv(u.lightDir, 1, glm::value_ptr(shadow.lightDir));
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
    glBindTexture(GL_TEXTURE_2D, shadowSampled_);
    glActiveTexture(GL_TEXTURE0);
    glUniform2f(u.shadowTexel, 1.0f / float(shadow.size), std::max(0.0f, set.shadowSoftness));
  }
  glUniform1f(u.shadowDistance, shadow.distance);
  const Vector3 camPos = camera.GetTransform().Position();
  glUniform3fv(u.cameraPos, 1, glm::value_ptr(camPos));
  const Vector3 camFwd = camera.GetTransform().Forward();
  glUniform3fv(u.cameraFwd, 1, glm::value_ptr(camFwd));
  glUniform4f(u.fog, set.fog.enabled ? 1.0f : 0.0f, set.fog.start, set.fog.end, 0.0f);
  const Vector3 fogColor = Linear(set.FogColor(), linear);
  glUniform3fv(u.fogColor, 1, glm::value_ptr(fogColor));

  // Batches nearest first (by their nearest instance's box centre), so what stands in front is
  // drawn before what it hides and the hidden pixels fail the depth test before they are shaded.
  drawOrder_.clear();
  for (std::size_t i = 0; i < batches_.size(); ++i) {
    const Batch& b = batches_[i];
    if (b.visible.empty()) continue;
    drawOrder_.push_back({glm::distance(camPos, (b.visibleLo.front() + b.visibleHi.front()) * 0.5f), i});
  }
  std::sort(drawOrder_.begin(), drawOrder_.end());
  for (const auto& [d, i] : drawOrder_) DrawRuns(batches_[i], batches_[i].visibleVbo, batches_[i].visibleRuns, &stats);
  return p;
}

void GlRenderer::DrawSeeThrough(unsigned program, const Matrix4& viewProj, const Vector3& camPos,
                                RenderSystem::FrameStats& stats) {
  if (clearItems_.empty()) return;
  const Frustum view(viewProj);
  std::vector<std::pair<float, const Item*>> clear;
  for (const Item& it : clearItems_)
    if (view.Meets(it.lo, it.hi)) clear.push_back({glm::distance(camPos, Vector3(it.inst.model[12], it.inst.model[13], it.inst.model[14])), &it});
  std::sort(clear.begin(), clear.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  glUseProgram(program);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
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

}  // namespace engine
