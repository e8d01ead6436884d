#pragma once
// The level's score: it counts the cannon's shots and, when the last target dies, gives the
// win its stars by the level's par and records them as the level's best (BestStars, a file of
// its own beside the save). One per level scene, next to the ShotBudget, bound in the scene's
// container; the shot counter of the level interface and the win window's stars read it. A
// scene without one (the tutorial) shows neither.
//
// The par is `_par` when set, else the level's shot budget (ShotBudget on the same object),
// else 5.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/inject/Injectable.h"
#include "engine/inject/Installer.h"

#include <string>

class Cannon;
class LevelLocation;
class Projectile;

// Three stars for a win within par, two within par + 2, one otherwise.
int StarsForShots(int shots, int par);

class LevelStars : public engine::Component, public engine::Injectable, public engine::Installer {
  SALVO_REFLECT(LevelStars);

 public:
  // After every shot.
  engine::Event<> onShotsChanged;

  int ShotsFired() const { return shots_; }
  int Par() const;
  bool Won() const { return won_; }
  // The stars of this win (0 before it).
  int EarnedStars() const { return earned_; }
  // The level's best before this win (0 when it had never been won).
  int BestBefore() const { return bestBefore_; }
  // The best including this win.
  int Best() const { return earned_ > bestBefore_ ? earned_ : bestBefore_; }
  // The name the stars are kept under: the scene's.
  std::string LevelName() const;
  // Played again from the level map (LevelReplay).
  bool Replay() const { return replay_; }

  void SetPar(int par) { _par = par; }

  void Inject(engine::Injector& in) override;
  void InstallBindings(engine::Injector& container) override;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  void OnShoot(Projectile*);
  void OnAllTargetsDied();

  int _par = 0;

  engine::Ref<Cannon> cannon_;
  engine::Ref<LevelLocation> location_;
  int shots_ = 0;
  bool won_ = false;
  int earned_ = 0;
  int bestBefore_ = 0;
  bool replay_ = false;
};
