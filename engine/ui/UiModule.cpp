#include "engine/ui/UiModule.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
  if (!a) return b;
  const float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
  const float x1 = std::min(a->XMax(), b.XMax()), y1 = std::min(a->YMax(), b.YMax());
  return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

template <class Out>
void CollectGraphics(const SceneObject& o, const std::unordered_map<const Component*, Graphic*>& live,
                     std::optional<Rect> clip, Out& out) {
  if (!o.ActiveInHierarchy()) return;
  for (const auto& c : o.Components())
    if (auto it = live.find(c.get()); it != live.end()) out.push_back({it->second, clip});
  if (const auto* mask = o.GetComponent<RectMask>(); mask && mask->IsActiveAndEnabled())
    if (const auto* rect = o.GetComponent<RectTransform>()) clip = Intersect(clip, rect->ScreenRect());
  for (const auto& ch : o.Children()) CollectGraphics(*ch, live, clip, out);
}

// The quad cut to `clip`. A quad square to the screen is cut exactly, its picture with it; a turned
// one is kept whole while its middle is inside and dropped otherwise. False when nothing is left.
bool Cut(UiQuad& q, const Rect& clip) {
  auto& c = q.corners;
  const bool square = std::abs(c[0].x - c[1].x) < 1e-3f && std::abs(c[2].x - c[3].x) < 1e-3f &&
                      std::abs(c[0].y - c[3].y) < 1e-3f && std::abs(c[1].y - c[2].y) < 1e-3f;
  if (!square) return clip.Contains(Vector2((c[0] + c[2]) * 0.5f));
  const float x0 = c[0].x, x1 = c[3].x, y0 = c[0].y, y1 = c[1].y;
  if (x1 == x0 || y1 == y0) return false;
  const float nx0 = std::clamp(std::min(x0, x1), clip.x, clip.XMax()), nx1 = std::clamp(std::max(x0, x1), clip.x, clip.XMax());
  const float ny0 = std::clamp(std::min(y0, y1), clip.y, clip.YMax()), ny1 = std::clamp(std::max(y0, y1), clip.y, clip.YMax());
  if (nx1 <= nx0 || ny1 <= ny0) return false;
  // Where the new edges lie along the old ones (0 at corner 0's side), for the picture's part.
  const auto along = [](float v, float from, float to) { return (v - from) / (to - from); };
  const float u0 = along(x0 < x1 ? nx0 : nx1, x0, x1), u1 = along(x0 < x1 ? nx1 : nx0, x0, x1);
  const float v0 = along(y0 < y1 ? ny0 : ny1, y0, y1), v1 = along(y0 < y1 ? ny1 : ny0, y0, y1);
  const float nxa = x0 + (x1 - x0) * u0, nxb = x0 + (x1 - x0) * u1;
  const float nya = y0 + (y1 - y0) * v0, nyb = y0 + (y1 - y0) * v1;
  const float z = c[0].z;
  c = {Vector3(nxa, nya, z), Vector3(nxa, nyb, z), Vector3(nxb, nyb, z), Vector3(nxb, nya, z)};
  // The picture's rows run from the top (corner 1's side) down.
  const Rect uv = q.uv;
  q.uv = {uv.x + uv.width * u0, uv.y + uv.height * (1.0f - v1), uv.width * (u1 - u0), uv.height * (v1 - v0)};
  return true;
}

// Counts the parents: a root gives 0, its grandchild 2. An ancestor has a smaller count than its
// descendants, which is what the sort in UpdateLayout relies on.
int Depth(const SceneObject& o) {
  int d = 0;
  for (const SceneObject* p = o.Parent(); p; p = p->Parent()) ++d;
  return d;
}

}  // namespace

// The render system (and the screen it creates) come first, so they outlive this module.
UiModule::UiModule(Engine& engine)
    : engine_(engine),
      events_(*this),
      sdlInput_(events_),
      screen_(engine.GetModule<Screen>()),
      render_(engine.GetModule<RenderSystem>()) {
  // Connections: they unsubscribe with this module, whichever of the modules goes first.
  resize_ = screen_.onResize.Connect([this](int, int) { UpdateLayout(); });
  overlay_ = render_.onOverlay.Connect([this](QuadBatch& q) { DrawOverlay(q); });
  sdl_ = render_.onSdlEvent.Connect([this](const SDL_Event& e) { sdlInput_.Handle(e, ScreenSize()); });
  // Presses that no interface element takes go along the main camera's ray to the first collider.
  events_.SetWorldRaycaster([](const Vector2& p, WorldPointerHit& out) {
    const Camera* camera = Camera::Main();
    if (!camera) return false;
    const Ray ray = camera->ScreenPointToRay(p);
    RaycastHit hit;
    // The far clip plane bounds the ray, so colliders farther from the ray's origin than that
    // distance take no presses.
    if (!Physics::Raycast(ray.origin, ray.direction, hit, camera->FarClipPlane()) || !hit.collider) return false;
    out.object = &hit.collider->GetSceneObject();
    out.point = hit.point;
    return true;
  });
}

UiModule::~UiModule() = default;

UiModule& UiModule::Of(Engine& engine) { return engine.GetModule<UiModule>(); }

Vector2 UiModule::ScreenSize() const {
  return {static_cast<float>(screen_.Width()), static_cast<float>(screen_.Height())};
}

void UiModule::AddCanvas(Canvas& c) {
  for (auto& r : canvases_)
    if (r.Get() == &c) return;
  canvases_.emplace_back(&c);
}

void UiModule::RemoveCanvas(Canvas& c) {
  // Also sweeps out references whose canvas is already gone.
  std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.Get() == &c; });
}

std::vector<Canvas*> UiModule::Canvases() const {
  std::vector<Canvas*> out;
  for (const auto& r : canvases_)
    if (Canvas* c = r.Get(); c && c->IsActiveAndEnabled()) out.push_back(c);
  // Stable, so canvases with equal sorting orders keep the order in which they were added.
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
  return out;
}

// Keyed by address, so adding a graphic twice leaves one entry.
void UiModule::AddGraphic(Graphic& g) { graphics_[&g] = &g; }
void UiModule::RemoveGraphic(Graphic& g) { graphics_.erase(&g); }

void UiModule::AddLayoutGroup(HorizontalLayoutGroup& g) {
  for (auto& r : groups_)
    if (r.Get() == &g) return;
  groups_.emplace_back(&g);
}

void UiModule::RemoveLayoutGroup(HorizontalLayoutGroup& g) {
  std::erase_if(groups_, [&](const Ref<HorizontalLayoutGroup>& r) { return !r || r.Get() == &g; });
}

void UiModule::UpdateLayout() {
  const Vector2 screen = ScreenSize();
  // Canvases come before the groups, so that groups are arranged inside rectangles that already
  // fit the screen.
  for (Canvas* c : Canvases()) c->FitToScreen(screen);
  // Every enabled group, outer ones before the groups inside them.
  std::vector<std::pair<int, HorizontalLayoutGroup*>> order;
  for (const auto& r : groups_)
    if (HorizontalLayoutGroup* g = r.Get()) order.emplace_back(Depth(g->GetSceneObject()), g);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [depth, g] : order) g->Arrange();
}

std::vector<UiModule::Drawn> UiModule::Collect() const {
  std::vector<Drawn> out;
  for (Canvas* c : Canvases()) CollectGraphics(c->GetSceneObject(), graphics_, std::nullopt, out);
  return out;
}

std::vector<Graphic*> UiModule::GraphicsInDrawOrder() const {
  std::vector<Graphic*> out;
  for (const Drawn& d : Collect()) out.push_back(d.graphic);
  return out;
}

Graphic* UiModule::GraphicAt(const Vector2& p) const {
  const auto all = Collect();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((!it->clip || it->clip->Contains(p)) && it->graphic->TakesPointerAt(p)) return it->graphic;
  return nullptr;
}

void UiModule::BuildDrawList(UiDrawList& list) {
  UiDrawList cut;
  for (const Drawn& d : Collect()) {
    if (!d.clip) {
      d.graphic->Populate(list);
      continue;
    }
    cut.Clear();
    d.graphic->Populate(cut);
    for (UiQuad q : cut.Quads())
      if (Cut(q, *d.clip)) list.Add(q);
  }
}

void UiModule::OnPointerEvents() {
  // Layout must precede event processing, or presses would be tested against rectangles from
  // before the latest changes.
  UpdateLayout();
  events_.Process(engine_.GetTime().frameCount);
}

void UiModule::DrawOverlay(QuadBatch& batch) {
  // Laid out again here, so changes made since the last layout show in this draw.
  UpdateLayout();
  drawList_.Clear();
  BuildDrawList(drawList_);
  for (const UiQuad& q : drawList_.Quads()) {
    // The batch takes the picture's lower-left, lower-right, upper-right, upper-left corners.
    const Vector2 corners[4] = {Vector2(q.corners[0]), Vector2(q.corners[3]), Vector2(q.corners[2]),
                                Vector2(q.corners[1])};
    batch.DrawQuad(corners, q.color, q.texture, q.uv);
  }
}

}  // namespace engine
