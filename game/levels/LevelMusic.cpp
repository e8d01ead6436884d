#include "game/levels/LevelMusic.h"

#include "engine/assets/Registry.h"
#include "engine/core/SceneObject.h"
#include "persistence/GameSaver.h"

void LevelMusic::OnFirstFrame() {
  _source = GetSceneObject().GetComponent<engine::AudioSource>();
  Follow();
}

void LevelMusic::OnFrame() { Follow(); }

void LevelMusic::Follow() {
  engine::AudioSource* source = _source.Get();
  if (!kCarried || !source || !source->Clip()) return;
  const bool on = GameSaver::Save().Settings.SoundsOn;
  if (on == _on) return;
  _on = on;
  if (on) {
    source->SetLoop(true);
    source->Play();
  } else {
    source->Stop();
  }
}

SALVO_COMPONENT(LevelMusic) {}
