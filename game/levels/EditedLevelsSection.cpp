#include "game/levels/EditedLevelsSection.h"

#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

SALVO_COMPONENT(EditedLevelsSection) {}

EditedLevelsSection::Catalogue& EditedLevelsSection::Levels() {
  static Catalogue catalogue;
  return catalogue;
}

void EditedLevelsSection::OnEnable() { Show(); }

void EditedLevelsSection::Show() {
  for (engine::SceneObject* t : tiles_) engine::Engine::Current().Destroy(*t);
  tiles_.clear();
  const Catalogue& c = Levels();
  std::vector<std::string> names = c.names ? c.names() : std::vector<std::string>{};
  if (names.size() > kMostShown) names.resize(kMostShown);
  engine::Transform& self = GetSceneObject().GetTransform();
  const auto* row = GetSceneObject().GetComponent<engine::RectTransform>();
  const float rowWidth = row ? row->LocalRect().width : 900.0f;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Tiles share the row from the left, a sixth of it each.
    engine::SceneObject& tile = GetScene()->CreateObject(names[i], &self);
    auto& r = tile.AddComponent<engine::RectTransform>();
    const float x0 = static_cast<float>(i) / kMostShown;
    r.SetAnchors({x0, 0}, {x0 + 1.0f / kMostShown, 1});
    r.SetOffsetMin({6, 0});
    r.SetOffsetMax({-6, 0});
    tile.AddComponent<engine::Image>().SetColor({0.36f, 0.5f, 0.42f, 1});
    auto& button = tile.AddComponent<engine::Button>();
    const std::string name = names[i];
    button.onClick.AddListener(std::function<void()>([name] {
      if (Levels().play) Levels().play(name);
    }));
    engine::SceneObject& label = GetScene()->CreateObject("Name", &tile.GetTransform());
    auto& lr = label.AddComponent<engine::RectTransform>();
    lr.SetAnchors({0, 0}, {1, 1});
    lr.SetOffsetMin({4, 4});
    lr.SetOffsetMax({-4, -4});
    auto& text = label.AddComponent<engine::Text>();
    text.SetRaycastTarget(false);
    // In smaller type the longer the name, cut short past the smallest (40 characters at most).
    engine::FitText(text, name, 36, 22, rowWidth / kMostShown - 12 - 8);
    tiles_.push_back(&tile);
  }
  if (auto* panel = self.Parent() ? self.Parent()->GetSceneObject().GetComponent<engine::RectTransform>() : nullptr) {
    if (panelHeight_ < 0) panelHeight_ = panel->SizeDelta().y;
    panel->SetSizeDelta({panel->SizeDelta().x, panelHeight_ + (names.empty() ? 0 : kRowHeight)});
  }
  // The heading, "Your levels", only when there are some.
  if (engine::Transform* heading = self.Find("Heading")) heading->GetSceneObject().SetActive(!names.empty());
}
