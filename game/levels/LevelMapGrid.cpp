#include "game/levels/LevelMapGrid.h"

#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/inject/Injector.h"
#include "engine/ui/RectTransform.h"
#include "game/levels/LevelMapButton.h"

#include <algorithm>
#include <string>

SALVO_COMPONENT(LevelMapGrid) {
  t.Field("_levels", &LevelMapGrid::_levels).Required();
  t.Field("_columns", &LevelMapGrid::_columns).Range(1, 12);
  t.Field("_pitch", &LevelMapGrid::_pitch);
}

void LevelMapGrid::OnCreate() {
  engine::Transform& self = GetTransform();
  if (self.ChildCount() == 0 || !_levels) {
    engine::Log::Error("LevelMapGrid on '" + GetSceneObject().Name() + "' has no level button to copy");
    return;
  }
  engine::SceneObject& first = self.GetChild(0)->GetSceneObject();
  const int count = static_cast<int>(_levels->Levels().size());
  const int columns = std::max(1, _columns);
  const int rows = (count + columns - 1) / columns;
  auto place = [&](engine::SceneObject& button, int index) {
    auto* rt = button.GetComponent<engine::RectTransform>();
    if (!rt) return;
    rt->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    const int row = index / columns, column = index % columns;
    rt->SetAnchoredPosition({(static_cast<float>(column) - 0.5f * static_cast<float>(columns - 1)) * _pitch.x,
                             -(static_cast<float>(row) + 0.5f) * _pitch.y});
  };
  place(first, 0);
  for (int i = 1; i < count; ++i) {
    engine::CopyParams params;
    params.parent = &self;
    params.prepare = [i](engine::SceneObject& copy) {
      copy.SetName("Level" + std::to_string(i + 1));
      if (auto* b = copy.GetComponent<LevelMapButton>()) b->SetIndex(i);
    };
    place(GetScene()->Service<engine::Injector>().Copy(first, params), i);
  }
  if (auto* rt = GetComponent<engine::RectTransform>()) rt->SetSizeWithCurrentAnchors(1, static_cast<float>(rows) * _pitch.y);
}
