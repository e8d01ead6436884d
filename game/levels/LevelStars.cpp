#include "game/levels/LevelStars.h"

#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/inject/Injector.h"
#include "game/aiming/Cannon.h"
#include "game/levels/LevelLocation.h"
#include "game/levels/LevelReplay.h"
#include "game/levels/ShotBudget.h"
#include "persistence/BestStars.h"

SALVO_COMPONENT(LevelStars) { t.Field("_par", &LevelStars::_par).Range(0, 100); }

int StarsForShots(int shots, int par) {
  if (shots <= par) return 3;
  if (shots <= par + 2) return 2;
  return 1;
}

int LevelStars::Par() const {
  if (_par > 0) return _par;
  if (const auto* budget = GetSceneObject().GetComponent<ShotBudget>()) return budget->Shots();
  return 5;
}

std::string LevelStars::LevelName() const {
  const engine::Scene* scene = GetSceneObject().GetScene();
  return scene ? scene->Name() : std::string();
}

void LevelStars::InstallBindings(engine::Injector& container) { container.BindInstance(*this); }

void LevelStars::Inject(engine::Injector& in) {
  cannon_ = in.TryGet<Cannon>();
  location_ = in.TryGet<LevelLocation>();
}

void LevelStars::OnCreate() {
  replay_ = LevelReplay::Of(LevelName());
  if (cannon_) cannon_->onShoot.Add(this, &LevelStars::OnShoot);
}

void LevelStars::OnFirstFrame() {
  // After the end-of-game controller (it subscribes on creation), so a replay's win finds the
  // save already advanced and puts it back.
  if (location_) location_->onAllTargetsDied.Add(this, &LevelStars::OnAllTargetsDied);
}

void LevelStars::OnDestroy() {
  if (cannon_) cannon_->onShoot.Remove(this, &LevelStars::OnShoot);
  if (location_) location_->onAllTargetsDied.Remove(this, &LevelStars::OnAllTargetsDied);
}

void LevelStars::OnShoot(Projectile*) {
  if (won_) return;  // shots after the win change nothing
  ++shots_;
  onShotsChanged.Raise();
}

void LevelStars::OnAllTargetsDied() {
  if (won_) return;
  won_ = true;
  earned_ = StarsForShots(shots_, Par());
  bestBefore_ = BestStars::Record(LevelName(), earned_);
  // The level's completion has just advanced the save; a replay from the map puts it back.
  if (replay_) LevelReplay::RestoreProgress();
}
