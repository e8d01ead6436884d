#include "game/replays/SaveReplayButton.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/replays/LastLevelRun.h"

#include <exception>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

SALVO_COMPONENT(SaveReplayButton) {
  t.Base<Brassworks::UserInterfaceManager::AbstractButton>();
  t.Field("_label", &SaveReplayButton::_label);
}

void SaveReplayButton::OnEnable() {
  AbstractButton::OnEnable();
  if (_label) _label->SetText(kSaveText);
  // A replay or a script playing keeps no run of the player's: nothing to save then.
  if (auto* button = GetSceneObject().GetComponent<engine::Button>())
    button->SetInteractable(GetEngine().FindModule<LastLevelRun>() != nullptr);
}

void SaveReplayButton::OnButtonClick() {
  auto* run = GetEngine().FindModule<LastLevelRun>();
  if (!run || !run->WonRun()) return;  // a replay or a script plays: there is no run of the player's to keep
  try {
    const auto file = run->SaveWonRun();
    engine::Log::Info("The replay was saved as " + file.string());
#ifdef __EMSCRIPTEN__
    // The page offers it too, as a file to download and as a link (tools/web/shell.html).
    EM_ASM({ if (window.salvo && window.salvo.offerReplay) window.salvo.offerReplay(UTF8ToString($0), UTF8ToString($1)); },
           file.filename().string().c_str(), run->WonRun()->c_str());
#endif
    if (_label) _label->SetText(kSavedText);
    if (auto* button = GetSceneObject().GetComponent<engine::Button>()) button->SetInteractable(false);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("The replay could not be saved: ") + e.what());
    if (_label) _label->SetText(kFailedText);
  }
}
