/*
 * Joins the interface to the engine: canvases, graphics and layout groups register here, and the
 * pointer phase and the overlay pass work from those registrations. Both passes run UpdateLayout
 * first, so hit tests and drawing use freshly arranged rectangles. GraphicsInDrawOrder is the
 * common source of order: drawing walks it forwards, GraphicAt backwards. Connections to the
 * screen and the renderer feed in resizes, the overlay batch and window events.
 */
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

#include <algorithm>

namespace engine {

namespace {

// Walks depth first, adding an object's own graphics before those of its children, so children are
// drawn over their parent. An inactive object ends the walk for its whole subtree.
void CollectGraphics(const SceneObject& o, const std::unordered_map<const Component*, Graphic*>& live,
                     std::vector<Graphic*>& out) {
  if (!o.ActiveInHierarchy()) return;
  for (const auto& c : o.Components())
    if (auto it = live.find(c.get()); it != live.end()) out.push_back(it->second);
  for (const auto& ch : o.Children()) CollectGraphics(*ch, live, out);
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

std::vector<Graphic*> UiModule::GraphicsInDrawOrder() const {
  std::vector<Graphic*> out;
  for (Canvas* c : Canvases()) CollectGraphics(c->GetSceneObject(), graphics_, out);
  return out;
}

Graphic* UiModule::GraphicAt(const Vector2& p) const {
  const auto all = GraphicsInDrawOrder();
  // The last graphic drawn is on top, so the search starts at the end and the first one that takes
  // the point wins.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->TakesPointerAt(p)) return *it;
  return nullptr;
}

void UiModule::BuildDrawList(UiDrawList& list) {
  for (Graphic* g : GraphicsInDrawOrder()) g->Populate(list);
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
