#include "tools/editor/LevelEditorView.h"

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/aiming/Cannon.h"
#include "game/levels/LevelLocation.h"
#include "game/levels/LevelView.h"
#include "game/levels/ShotBudget.h"
#include "tools/editor/LevelEditor.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace editor {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr int kPageSize = 7;
const Color kBar{0.12f, 0.14f, 0.18f, 0.86f};
const Color kButton{0.93f, 0.9f, 0.82f, 1};
const Color kPicked{1.0f, 0.72f, 0.25f, 1};
const Color kInk{0.1f, 0.1f, 0.12f, 1};

float Radians(float d) { return glm::radians(d); }

// An interface element filling the part of `parent` between its anchors, inset by the offsets.
engine::RectTransform& Element(engine::Transform& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                               Vector2 offsetMin = Vector2(0.0f), Vector2 offsetMax = Vector2(0.0f)) {
  engine::SceneObject& o = parent.GetSceneObject().GetScene()->CreateObject(name, &parent);
  auto& r = o.AddComponent<engine::RectTransform>();
  r.SetAnchors(anchorMin, anchorMax);
  r.SetOffsetMin(offsetMin);
  r.SetOffsetMax(offsetMax);
  return r;
}

engine::Image& Panel(engine::Transform& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                     const Color& color, Vector2 offsetMin = Vector2(0.0f), Vector2 offsetMax = Vector2(0.0f)) {
  auto& image = Element(parent, name, anchorMin, anchorMax, offsetMin, offsetMax).GetSceneObject().AddComponent<engine::Image>();
  image.SetColor(color);
  return image;
}

engine::Text& Label(engine::Transform& parent, const std::string& text, int size, const Color& color = kInk) {
  auto& label = Element(parent, "Label", {0, 0}, {1, 1}, {4, 2}, {-4, -2}).GetSceneObject().AddComponent<engine::Text>();
  label.SetText(text);
  label.SetFontSize(size);
  label.SetColor(color);
  label.SetRaycastTarget(false);
  return label;
}

// A button's caption (a line of the view) fitted into its label's width, down to two thirds of its
// size. `asked` keeps the text last asked for, so an unchanged one is not measured again.
void SetFitted(engine::Text& label, std::string& asked, const std::string& text, int size) {
  if (asked == text && label.FontSize() <= size) return;
  asked = text;
  const auto* rect = label.GetSceneObject().GetComponent<engine::RectTransform>();
  engine::FitText(label, text, size, size * 2 / 3, rect ? rect->LocalRect().width : 0.0f);
}

constexpr int kCaptionSize = 20;  // a button's caption
constexpr int kStatusSize = 17;   // the status line

// A button of the toolkit's kind: a panel that raises its click list, with a label.
engine::Button& MakeButton(engine::Transform& parent, const std::string& text, Vector2 anchorMin, Vector2 anchorMax,
                           std::function<void()> action, Vector2 offsetMin = {3, 3}, Vector2 offsetMax = {-3, -3}) {
  engine::Image& face = Panel(parent, text + " Button", anchorMin, anchorMax, kButton, offsetMin, offsetMax);
  auto& button = face.GetSceneObject().AddComponent<engine::Button>();
  button.onClick.AddListener(std::move(action));
  Label(face.GetSceneObject().GetTransform(), text, kCaptionSize);
  return button;
}

engine::SceneObject& Mark(engine::Scene& scene, const std::string& name, const std::shared_ptr<const engine::Mesh>& mesh,
                          const Color& color, const Vector3& scale, engine::Transform* parent = nullptr) {
  engine::SceneObject& o = scene.CreateObject(name, parent);
  o.GetTransform().SetLocalScale(scale);
  auto& r = o.AddComponent<engine::MeshRenderer>(mesh, color);
  r.SetCastShadows(false);
  r.SetUnlit(true);
  return o;
}

// The ground's height under (x, z): a ray down onto the ground's colliders (triggers, the
// buildings' pieces, are passed over).
float GroundHeight(float x, float z) {
  engine::RaycastHit hit;
  if (engine::Physics::Raycast({x, 400, z}, {0, -1, 0}, hit, 800, 1u, engine::QueryTriggerInteraction::Ignore))
    return hit.point.y;
  return 0;
}

}  // namespace

LevelEditor& LevelEditorView::Editor() const { return LevelEditor::Of(GetEngine()); }

void LevelEditorView::OnCreate() {
  engine::Scene& scene = *GetScene();
  // The free camera: the main camera follows the editor's virtual camera.
  engine::SceneObject& camera = scene.CreateObject("Editor Camera");
  auto& cam = camera.AddComponent<engine::Camera>();
  cam.SetFieldOfView(50);
  cam.SetFarClipPlane(1200);
  cam.SetMain(true);
  camera.AddComponent<engine::CameraBrain>().SetBlendTime(0);
  engine::SceneObject& view = scene.CreateObject("Editor View");
  view.AddComponent<engine::VirtualCamera>().SetFieldOfView(50);
  view_ = &view.GetTransform();

  // The cannon's place, the ring round the thing picked and its turn handle.
  engine::SceneObject& cannon = scene.CreateObject("Cannon Place");
  Mark(scene, "Base", engine::Mesh::Cylinder(), {0.3f, 0.3f, 0.32f, 1}, {2.2f, 0.5f, 2.2f}, &cannon.GetTransform())
      .GetTransform()
      .SetLocalPosition({0, 0.5f, 0});
  Mark(scene, "Barrel", engine::Mesh::Box(), {0.2f, 0.2f, 0.22f, 1}, {0.5f, 0.5f, 3}, &cannon.GetTransform())
      .GetTransform()
      .SetLocalPosition({0, 1.2f, 1.4f});
  cannonMark_ = &cannon.GetTransform();
  ring_ = &Mark(scene, "Picked Ring", engine::Mesh::Cylinder(), {1.0f, 0.75f, 0.2f, 0.45f}, {1, 0.06f, 1}).GetTransform();
  handle_ = &Mark(scene, "Turn Handle", engine::Mesh::Sphere(), {1.0f, 0.55f, 0.1f, 1}, Vector3(1.2f)).GetTransform();

  BuildInterface();
  PlaceMarks();
  OnFrame();
}

void LevelEditorView::BuildInterface() {
  engine::SceneObject& self = GetSceneObject();
  auto& canvas = self.GetComponent<engine::Canvas>() ? *self.GetComponent<engine::Canvas>() : self.AddComponent<engine::Canvas>();
  canvas.SetReferenceResolution({540, 960});
  canvas.SetMatchWidthOrHeight(0.5f);
  canvas.SetSortingOrder(10);
  engine::Transform& root = self.GetTransform();
  LevelEditor& ed = Editor();
  engine::Engine& eng = GetEngine();
  auto guarded = [&eng](std::function<void(LevelEditor&)> f) {
    return [&eng, f] {
      LevelEditor& e = LevelEditor::Of(eng);
      try {
        f(e);
      } catch (const std::exception& x) {
        e.status = x.what();
      }
    };
  };
  auto edited = [this] { Edited(); };

  // Along the top: the level's own buttons.
  engine::Image& top = Panel(root, "Top Bar", {0, 1}, {1, 1}, kBar, {0, -58}, {0, 0});
  top.SetRaycastTarget(true);
  const char* names[] = {"Undo", "Redo", "Try", "Prove", "Save"};
  const std::function<void(LevelEditor&)> actions[] = {
      [edited](LevelEditor& e) {
        if (e.Level().Undo()) edited();
      },
      [edited](LevelEditor& e) {
        if (e.Level().Redo()) edited();
      },
      [](LevelEditor& e) { e.Try(); },
      [](LevelEditor& e) {
        e.RequestProof();
        e.status = "Proving...";
      },
      [](LevelEditor& e) { e.Save(); }};
  for (int i = 0; i < 5; ++i)
    MakeButton(top.GetSceneObject().GetTransform(), names[i], {i / 5.0f, 0}, {(i + 1) / 5.0f, 1}, guarded(actions[i]));

  engine::Image& line = Panel(root, "Status", {0, 1}, {1, 1}, {0, 0, 0, 0.35f}, {0, -92}, {0, -60});
  line.SetRaycastTarget(false);
  status_ = &Label(line.GetSceneObject().GetTransform(), "", kStatusSize, {1, 1, 1, 1});

  // Zoom.
  MakeButton(root, "+", {1, 0.72f}, {1, 0.72f}, [&eng] { LevelEditor::Of(eng).view.distance *= 0.8f; }, {-58, 8}, {-6, 60});
  MakeButton(root, "-", {1, 0.72f}, {1, 0.72f}, [&eng] { LevelEditor::Of(eng).view.distance *= 1.25f; }, {-58, -60}, {-6, -8});

  // Above the palette: what acts on the thing picked.
  engine::Image& pickedBar = Panel(root, "Picked Bar", {0, 0}, {1, 0}, kBar, {0, 126}, {0, 180});
  selectionBar_ = &pickedBar.GetSceneObject();
  engine::Transform& pb = pickedBar.GetSceneObject().GetTransform();
  MakeButton(pb, "Turn", {0, 0}, {1 / 3.0f, 1}, guarded([edited](LevelEditor& e) {
               if (!e.selection) return;
               e.Level().Turn(*e.selection, e.Level().YawOf(*e.selection) + std::max(e.Level().Snapping().turn, 15.0f));
               edited();
             }));
  MakeButton(pb, "Seed", {1 / 3.0f, 0}, {2 / 3.0f, 1}, guarded([edited](LevelEditor& e) {
               if (!e.selection) return;
               e.Level().Reroll(*e.selection);
               e.status = fmt::format("Seed {}", e.Level().SeedOf(*e.selection));
               edited();
             }));
  MakeButton(pb, "Delete", {2 / 3.0f, 0}, {1, 1}, guarded([edited](LevelEditor& e) {
               if (!e.selection) return;
               e.Level().Delete(*e.selection);
               e.selection.reset();
               edited();
             }));

  // Along the bottom: the palette, a page at a time.
  engine::Image& palette = Panel(root, "Palette", {0, 0}, {1, 0}, kBar, {0, 0}, {0, 122});
  engine::Transform& pal = palette.GetSceneObject().GetTransform();
  for (int i = 0; i <= kPageSize; ++i) {
    const float x0 = static_cast<float>(i % 4) / 4.0f, y0 = i < 4 ? 0.5f : 0.0f;
    std::function<void()> act;
    if (i < kPageSize) {
      act = [&eng, i] {
        LevelEditor& e = LevelEditor::Of(eng);
        const int entry = e.palettePage * kPageSize + i;
        if (entry >= static_cast<int>(Palette().size())) return;
        e.tool = e.tool == entry ? -1 : entry;
        e.status = e.tool >= 0 ? fmt::format("Tap the ground to place: {}", LabelOf(Palette()[entry])) : "";
      };
    } else {
      act = [&eng] {
        LevelEditor& e = LevelEditor::Of(eng);
        const int pages = (static_cast<int>(Palette().size()) + kPageSize - 1) / kPageSize;
        e.palettePage = (e.palettePage + 1) % pages;
      };
    }
    engine::Button& b = MakeButton(pal, i < kPageSize ? fmt::format("Palette {}", i + 1) : "More", {x0, y0},
                                   {x0 + 0.25f, y0 + 0.5f}, act);
    paletteButtons_.push_back(&b.GetSceneObject());
    paletteLabels_.push_back(b.GetSceneObject().GetComponentInChildren<engine::Text>());
  }
  paletteShown_.assign(paletteLabels_.size(), std::string());
  (void)ed;
  ShowPalette();
}

void LevelEditorView::ShowPalette() {
  const LevelEditor& e = Editor();
  for (int i = 0; i < kPageSize; ++i) {
    const int entry = e.palettePage * kPageSize + i;
    const bool there = entry < static_cast<int>(Palette().size());
    const auto k = static_cast<std::size_t>(i);
    SetFitted(*paletteLabels_[k], paletteShown_[k], there ? LabelOf(Palette()[static_cast<std::size_t>(entry)]) : "",
              kCaptionSize);
    paletteButtons_[static_cast<std::size_t>(i)]->GetComponent<engine::Image>()->SetColor(entry == e.tool ? kPicked : kButton);
  }
  paletteLabels_.back()->SetText("More >");
}

void LevelEditorView::Edited() {
  LevelEditor& e = Editor();
  if (e.selection && !e.Level().Has(*e.selection)) e.selection.reset();
  e.Back();  // the scene is made again from the level at the end of the frame
}

engine::SceneObject* LevelEditorView::ObjectOf(const Item& item) const {
  if (item.list == "cannon") return &cannonMark_->GetSceneObject();
  engine::Scene& scene = *GetScene();
  auto child = [&](const char* parent, int index) -> engine::SceneObject* {
    engine::SceneObject* p = scene.Find(parent);
    if (!p || index < 0 || index >= p->GetTransform().ChildCount()) return nullptr;
    return &p->GetTransform().GetChild(index)->GetSceneObject();
  };
  if (item.list == "buildings") return child("Buildings", item.index);
  if (item.list == "increasers") return child("Increasers", item.index);
  if (item.list == "scenery") return child("Scenery", item.index);
  if (item.list == "targets") {
    const engine::Json& t = Editor().Level().Source()["targets"][static_cast<std::size_t>(item.index)];
    const std::string kind = t.value("kind", std::string("person"));
    const std::string name = fmt::format("{} {}", kind == "tank" ? "Tank" : kind == "truck" ? "Truck" : "Person", item.index + 1);
    for (const char* parent : {"Humans", "Mechanisms"})
      if (engine::SceneObject* p = scene.Find(parent))
        if (engine::Transform* c = p->GetTransform().Find(name)) return &c->GetSceneObject();
  }
  return nullptr;
}

float LevelEditorView::ReachOf(const Item& item) const {
  if (item.list == "cannon") return 2.5f;
  if (item.list == "buildings") {
    const engine::Json& b = Editor().Level().Source()["buildings"][static_cast<std::size_t>(item.index)];
    if (b.contains("size") && b["size"].is_array() && b["size"].size() == 3)
      return std::max(1.5f, 0.5f * std::max(b["size"][0].get<float>(), b["size"][2].get<float>()) + 0.3f);
    return 3;
  }
  return 1.5f;
}

std::optional<Item> LevelEditorView::ItemAt(const Vector3& ground) const {
  const EditedLevel& level = Editor().Level();
  std::optional<Item> best;
  float bestScore = 1;
  for (const Item& item : level.Items()) {
    const Vector3 p = level.PositionOf(item);
    const float d = std::hypot(p.x - ground.x, p.z - ground.z) / ReachOf(item);
    if (d <= bestScore) {
      bestScore = d;
      best = item;
    }
  }
  return best;
}

Vector3 LevelEditorView::HandleOf(const Item& item) const {
  const EditedLevel& level = Editor().Level();
  const Vector3 p = level.PositionOf(item);
  const float yaw = Radians(level.YawOf(item) + 90), r = ReachOf(item) + 1.5f;
  return {p.x + std::sin(yaw) * r, 0, p.z + std::cos(yaw) * r};
}

std::optional<Vector3> LevelEditorView::GroundAt(const Vector2& screen) const {
  engine::Camera* cam = engine::Camera::Main();
  if (!cam) return std::nullopt;
  const engine::Ray ray = cam->ScreenPointToRay(screen);
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(ray.origin, ray.direction, hit, 2000, 1u, engine::QueryTriggerInteraction::Ignore))
    return hit.point;
  if (ray.direction.y >= -1e-4f) return std::nullopt;
  return ray.GetPoint(-ray.origin.y / ray.direction.y);
}

Vector2 LevelEditorView::ScreenOf(const Vector3& world) const {
  engine::Camera* cam = engine::Camera::Main();
  if (!cam) return Vector2(0.0f);
  const Vector3 s = cam->WorldToScreenPoint(world);
  return {s.x, s.y};
}

void LevelEditorView::PlaceMarks() {
  const LevelEditor& e = Editor();
  const EditedLevel& level = e.Level();
  const Vector3 c = level.PositionOf({"cannon", 0});
  cannonMark_->SetPosition({c.x, GroundHeight(c.x, c.z), c.z});
  cannonMark_->SetEulerAngles({0, level.YawOf({"cannon", 0}), 0});
  const bool picked = e.selection && level.Has(*e.selection);
  ring_->GetSceneObject().SetActive(picked);
  handle_->GetSceneObject().SetActive(picked);
  selectionBar_->SetActive(picked);
  if (!picked) return;
  const Item item = *e.selection;
  const bool dragging = dragged_ && *dragged_ == item;
  Vector3 p = dragging && gesture_ == Gesture::Move ? dragTo_ : level.PositionOf(item);
  const float yaw = dragging && gesture_ == Gesture::Turn ? dragYaw_ : level.YawOf(item);
  const float r = ReachOf(item);
  p.y = GroundHeight(p.x, p.z);
  ring_->SetPosition(p + Vector3(0, 0.08f, 0));
  ring_->SetLocalScale({2 * r, 0.06f, 2 * r});
  const float a = Radians(yaw + 90);
  handle_->SetPosition({p.x + std::sin(a) * (r + 1.5f), p.y + 0.6f, p.z + std::cos(a) * (r + 1.5f)});
}

void LevelEditorView::OnFrame() {
  LevelEditor& e = Editor();
  // Keys: Z undoes, Y redoes, Backspace deletes the thing picked.
  try {
    if (engine::Input::GetKeyDown(engine::Key::Z) && e.Level().Undo()) Edited();
    if (engine::Input::GetKeyDown(engine::Key::Y) && e.Level().Redo()) Edited();
    if (engine::Input::GetKeyDown(engine::Key::Backspace) && e.selection && e.selection->list != "cannon") {
      e.Level().Delete(*e.selection);
      e.selection.reset();
      Edited();
    }
  } catch (const std::exception& x) {
    e.status = x.what();
  }
  auto& v = e.view;
  if (const float steps = engine::Input::Wheel(); steps != 0) v.distance *= std::pow(0.88f, steps);  // the wheel
  v.distance = std::clamp(v.distance, 8.0f, 400.0f);
  v.pitch = std::clamp(v.pitch, 8.0f, 85.0f);
  const float yaw = Radians(v.yaw), pitch = Radians(v.pitch);
  const Vector3 forward(std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
  const Vector3 eye = v.target - forward * v.distance;
  view_->SetPosition(eye);
  view_->SetEulerAngles({v.pitch, v.yaw, 0});
  if (engine::Camera* cam = engine::Camera::Main()) {
    cam->GetSceneObject().GetTransform().SetPosition(eye);
    cam->GetSceneObject().GetTransform().SetEulerAngles({v.pitch, v.yaw, 0});
  }
  std::string line = e.status;
  if (line.empty())
    line = fmt::format("{}  ·  {}  ·  shots {}{}", e.Name(), Counted(static_cast<long>(e.Level().Items().size()) - 1, "thing"),
                       e.Level().Source().value("shots", 5),
                       e.Level().Source().contains("par") ? fmt::format("  ·  par {}", e.Level().Source()["par"].get<int>()) : "");
  SetFitted(*status_, statusShown_, line, kStatusSize);
  ShowPalette();
  PlaceMarks();
}

void LevelEditorView::OnPointerPress(const engine::PointerEvent& ev) {
  pointers_[ev.pointerId] = ev.position;
  if (pointers_.size() == 2) {
    gesture_ = Gesture::Pinch;
    dragged_.reset();
    const Vector2 a = pointers_.begin()->second, b = std::next(pointers_.begin())->second;
    pinchSpan_ = glm::length(a - b);
    pinchCentre_ = (a + b) * 0.5f;
    return;
  }
  if (pointers_.size() > 2) return;
  pressAt_ = ev.position;
  moved_ = false;
  gesture_ = Gesture::Orbit;
  LevelEditor& e = Editor();
  const auto ground = GroundAt(ev.position);
  if (!ground || !e.selection || !e.Level().Has(*e.selection)) return;
  // The handle when the press is nearer to it than to the thing: within 1.5 m of it on the
  // ground, or 24 pixels on the screen (far views).
  const Vector3 at(ground->x, 0, ground->z), p = e.Level().PositionOf(*e.selection);
  const float toHandle = glm::length(HandleOf(*e.selection) - at), toThing = std::hypot(p.x - at.x, p.z - at.z);
  if (toHandle < toThing && (toHandle < 1.5f || glm::length(ScreenOf(handle_->Position()) - ev.position) < 24)) {
    gesture_ = Gesture::Turn;
    dragged_ = e.selection;
    dragYaw_ = e.Level().YawOf(*e.selection);
  } else if (ItemAt(*ground) == e.selection) {
    gesture_ = Gesture::Move;
    dragged_ = e.selection;
    dragTo_ = e.Level().PositionOf(*e.selection);
  }
}

void LevelEditorView::OnPointerDrag(const engine::PointerEvent& ev) {
  pointers_[ev.pointerId] = ev.position;
  if (glm::length(ev.position - pressAt_) > 8) moved_ = true;
  LevelEditor& e = Editor();
  auto& v = e.view;
  switch (gesture_) {
    case Gesture::Pinch: {
      if (pointers_.size() < 2) return;
      const Vector2 a = pointers_.begin()->second, b = std::next(pointers_.begin())->second;
      const float span = glm::length(a - b);
      const Vector2 centre = (a + b) * 0.5f;
      if (span > 1 && pinchSpan_ > 1) v.distance *= pinchSpan_ / span;
      // The two fingers' middle drags the point looked at.
      const Vector2 d = centre - pinchCentre_;
      const float k = v.distance * 0.0016f, yaw = Radians(v.yaw);
      v.target -= Vector3(std::cos(yaw), 0, -std::sin(yaw)) * (d.x * k) + Vector3(std::sin(yaw), 0, std::cos(yaw)) * (d.y * k);
      pinchSpan_ = span;
      pinchCentre_ = centre;
      return;
    }
    case Gesture::Orbit:
      if (!moved_) return;
      v.yaw += ev.delta.x * 0.25f;
      v.pitch -= ev.delta.y * 0.2f;
      return;
    case Gesture::Move: {
      const auto ground = GroundAt(ev.position);
      if (!ground) return;
      const float g = e.Level().Snapping().grid;
      auto snap = [g](float x) { return g > 0 ? std::round(x / g) * g : x; };
      dragTo_ = {snap(ground->x), 0, snap(ground->z)};
      if (engine::SceneObject* o = ObjectOf(*dragged_)) {
        const Vector3 p = o->GetTransform().Position();
        o->GetTransform().SetPosition({dragTo_.x, p.y, dragTo_.z});
      }
      return;
    }
    case Gesture::Turn: {
      const auto ground = GroundAt(ev.position);
      if (!ground) return;
      const Vector3 p = e.Level().PositionOf(*dragged_);
      if (std::hypot(ground->x - p.x, ground->z - p.z) < 0.3f) return;
      // The handle stands at the thing's right: the thing faces 90 degrees left of it.
      float yaw = glm::degrees(std::atan2(ground->x - p.x, ground->z - p.z)) - 90;
      const float step = e.Level().Snapping().turn;
      if (step > 0) yaw = std::round(yaw / step) * step;
      dragYaw_ = yaw;
      if (engine::SceneObject* o = ObjectOf(*dragged_)) o->GetTransform().SetEulerAngles({0, yaw, 0});
      return;
    }
    case Gesture::None:
      return;
  }
}

void LevelEditorView::OnPointerRelease(const engine::PointerEvent& ev) {
  pointers_.erase(ev.pointerId);
  LevelEditor& e = Editor();
  const Gesture g = gesture_;
  if (g == Gesture::Pinch) {
    if (pointers_.empty()) gesture_ = Gesture::None;
    return;
  }
  gesture_ = Gesture::None;
  try {
    if (g == Gesture::Move && moved_) {
      e.Level().Move(*dragged_, dragTo_);
      dragged_.reset();
      Edited();
    } else if (g == Gesture::Turn && moved_) {
      e.Level().Turn(*dragged_, dragYaw_);
      dragged_.reset();
      Edited();
    } else if (!moved_) {
      dragged_.reset();
      // A tap: place what the palette holds, else pick what is there (or nothing).
      const auto ground = GroundAt(pressAt_);
      if (!ground) return;
      if (e.tool >= 0) {
        e.selection = e.Level().Place(Palette()[static_cast<std::size_t>(e.tool)], *ground);
        e.status = "";
        Edited();
      } else {
        e.selection = ItemAt(*ground);
        e.status = "";
      }
    }
  } catch (const std::exception& x) {
    e.status = x.what();
  }
  dragged_.reset();
}

void EditorTryControls::OnCreate() {
  engine::SceneObject& self = GetSceneObject();
  auto& canvas = self.AddComponent<engine::Canvas>();
  canvas.SetReferenceResolution({540, 960});
  canvas.SetMatchWidthOrHeight(0.5f);
  canvas.SetSortingOrder(30);
  engine::Transform& root = self.GetTransform();
  engine::Engine& eng = GetEngine();
  // Below the level's own counts and gear.
  const bool playing = !playing_.empty();
  back_ = &MakeButton(
               root, "Back", {1, 1}, {1, 1},
               [&eng, playing] {
                 if (playing)
                   eng.LoadScene(eng.BuildList().front());
                 else
                   LevelEditor::Of(eng).Back();
               },
               {-150, -250}, {-14, -202})
               .GetSceneObject();
  engine::Image& line = Panel(root, "Try Line", {0.5f, 1}, {0.5f, 1}, {0, 0, 0, 0.45f}, {-150, -318}, {150, -286});
  line.SetRaycastTarget(false);
  label_ = &Label(line.GetSceneObject().GetTransform(), "", 17, {1, 1, 1, 1});
  engine::Image& bar = Panel(root, "Proof Bar", {0.5f, 1}, {0.5f, 1}, {0, 0, 0, 0.5f}, {-150, -340}, {150, -324});
  bar.SetRaycastTarget(false);
  engine::Image& fill = Panel(bar.GetSceneObject().GetTransform(), "Fill", {0, 0}, {0, 1}, kPicked, {2, 2}, {-2, -2});
  fill.SetRaycastTarget(false);
  bar_ = &bar.GetSceneObject();
  fill_ = fill.GetSceneObject().GetComponent<engine::RectTransform>();
  for (Cannon* c : GetScene()->FindAll<Cannon>()) c->onShoot.Add(this, [this](Projectile*) { ++shots_; });
  for (LevelLocation* l : GetScene()->FindAll<LevelLocation>()) l->onAllTargetsDied.Add(this, [this] { won_ = true; });
  OnFrame();
}

void EditorTryControls::OnFrame() {
  const LevelEditor& e = LevelEditor::Of(GetEngine());
  int budget = 5;
  for (ShotBudget* b : GetScene()->FindAll<ShotBudget>()) budget = b->Shots();
  const bool proving = e.Proving();
  label_->SetText(proving ? fmt::format("Proving: shot {} of {}", std::min(shots_ + 1, budget), budget)
                  : won_  ? fmt::format("Won in {} of {}", Counted(shots_, "shot"), budget)
                  : playing_.empty() ? fmt::format("Trying: {} of {} shots", shots_, budget)
                                     : fmt::format("{}: {} of {} shots", playing_, shots_, budget));
  // The title names the level tried, not the player's place in the game's levels.
  const std::string& title = playing_.empty() ? e.Name() : playing_;
  for (LevelView* v : GetScene()->FindAll<LevelView>())
    if (auto* text = v->GetSceneObject().GetComponent<engine::Text>(); text && text->GetText() != title) text->SetText(title);
  bar_->SetActive(proving);
  fill_->SetAnchorMax({budget > 0 ? std::min(1.0f, static_cast<float>(shots_) / static_cast<float>(budget)) : 0.0f, 1});
  back_->SetActive(!proving);
}

}  // namespace editor
