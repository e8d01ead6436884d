#include "game/autoplay/Autoplay.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/StateHash.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "game/aiming/Cannon.h"
#include "game/aiming/DistanceSteeringWheelUI.h"
#include "game/aiming/RotationSteeringWheelUI.h"
#include "game/aiming/ShootButton.h"
#include "game/aiming/Trajectory.h"
#include "game/combat/BaseDamagable.h"
#include "game/combat/Bomb.h"
#include "game/combat/BombRadiusIncreaser.h"
#include "game/levels/NextLevelButton.h"
#include "game/levels/ShotBudget.h"
#include "persistence/GameSaver.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <set>
#include <unistd.h>

namespace {

constexpr int kFinger = 1;  // the autoplay's finger (the mouse is pointer 0)

float Horizontal(const engine::Vector3& a, const engine::Vector3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}
float Bearing(const engine::Vector3& from, const engine::Vector3& to) {
  return std::atan2(to.x - from.x, to.z - from.z) * engine::Rad2Deg;
}

template <class T>
T* FindLive(engine::Engine& e) {
  for (T* t : e.FindObjectsOfType<T>(false))
    if (t->IsActiveAndEnabled()) return t;
  return nullptr;
}

// A float field read through the registry (editor data without a getter).
float FieldOr(engine::Component& c, const char* name, float fallback) {
  const engine::TypeInfo* t = engine::Registry::Of(c);
  const engine::FieldInfo* f = t ? t->FindField(name) : nullptr;
  const float* v = f ? f->Get<float>(c) : nullptr;
  // An unregistered type or an unknown field name leaves `v` null and gives the fallback.
  return v ? *v : fallback;
}

}  // namespace

Autoplay::Autoplay(engine::Engine& engine, std::ostream& out, Options options)
    : engine_(engine), out_(out), options_(options) {}

namespace {
// Thrown by Step when the frame limit is reached: the play stops where it stands.
struct FrameLimitReached {};
}  // namespace

void Autoplay::Step() {
  if (options_.frameLimit >= 0 && static_cast<long long>(engine_.GetTime().frameCount) >= options_.frameLimit)
    throw FrameLimitReached{};
  engine_.RunFrame();
  if (options_.onFrame && !options_.onFrame()) throw FrameLimitReached{};
}

void Autoplay::Frames(int n) {
  for (int i = 0; i < n && !engine_.QuitRequested(); ++i) Step();
}

bool Autoplay::RunUntil(const std::function<bool()>& done, double seconds) {
  const double end = engine_.GetTime().time + seconds;
  while (engine_.GetTime().time < end && !engine_.QuitRequested()) {
    Step();
    if (done()) return true;
  }
  return done();
}

bool Autoplay::RunUntilLevelStarts(double seconds) {
  const double end = engine_.GetTime().time + seconds;
  while (engine_.GetTime().time < end && !engine_.QuitRequested()) {
    const engine::Scene* before = engine_.ActiveScene();
    Step();
    // A scene opened at the end of this frame has not had its first frame yet.
    if (engine_.ActiveScene() == before && FindLive<Cannon>(engine_)) return true;
  }
  return false;
}

void Autoplay::Tap(const engine::Vector2& p) {
  engine::EventSystem& events = engine::UiModule::Of(engine_).Events();
  events.Press(p, kFinger);
  Step();
  events.Release(p, kFinger);
  Step();
}

void Autoplay::DragArc(const SteeringWheelUI& wheel, float degrees) {
  const engine::Vector3 c3 = wheel.ScreenCenter();
  const engine::Vector2 c(c3.x, c3.y);
  // A circle well inside the touch area, as a finger would go round it.
  float radius = 60.0f;
  if (const auto* rect = wheel.GetSceneObject().GetComponent<engine::RectTransform>()) {
    const auto corners = rect->WorldCorners();
    radius = std::clamp(0.3f * glm::length(corners[2] - corners[1]), 20.0f, 200.0f);
  }
  auto at = [&](float deg) {
    const float a = deg / engine::Rad2Deg;
    return c + engine::Vector2(radius * std::sin(a), radius * std::cos(a));
  };
  const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(degrees) / 15.0f)));
  engine::EventSystem& events = engine::UiModule::Of(engine_).Events();
  events.Press(at(0), kFinger);
  Step();
  for (int i = 1; i <= steps; ++i) {
    events.Move(at(degrees * static_cast<float>(i) / static_cast<float>(steps)), kFinger);
    Step();
  }
  events.Release(at(degrees), kFinger);
  Step();
}

// Works by feedback: drags by the angle that should close the gap, reads the value back and
// repeats up to eight times. The wheel may refuse or limit a drag, so the returned value can
// differ from the one asked for.
float Autoplay::SetWheel(SteeringWheelUI& wheel, float value) {
  value = std::clamp(value, wheel.MinValue(), wheel.MaxValue());
  const float scale = wheel.ValueScale();
  // The scale is the divisor below; at zero no amount of turning would change the value.
  if (scale == 0.0f) return wheel.Value();
  for (int i = 0; i < 8; ++i) {
    const float delta = value - wheel.Value();
    if (std::abs(delta) <= 0.01f) break;
    // With a scale of 10 per full turn, a gap of 2.5 needs 90 degrees. One pass turns at most
    // three full circles, and the next pass handles what is left.
    const float degrees = std::clamp(delta / scale * 360.0f, -1080.0f, 1080.0f);
    const float before = wheel.Value();
    DragArc(wheel, degrees);
    if (wheel.Value() == before) break;  // the wheel does not move (a limit, the tutorial)
  }
  return wheel.Value();
}

int Autoplay::LivingTargets() const {
  int n = 0;
  for (BaseDamagable* t : engine_.FindObjectsOfType<BaseDamagable>(false))
    if (t->IsAlive() && t->GetSceneObject().ActiveInHierarchy()) ++n;
  return n;
}

std::vector<engine::Vector3> Autoplay::TargetPoints() const {
  std::vector<engine::Vector3> out;
  for (BaseDamagable* t : engine_.FindObjectsOfType<BaseDamagable>(false)) {
    if (!t->IsAlive() || !t->GetSceneObject().ActiveInHierarchy()) continue;
    // The middle of what can be seen of it: its colliders' bounds, else its position.
    engine::Vector3 p = t->GetTransform().Position();
    auto colliders = t->GetSceneObject().GetComponentsInChildren<engine::Collider>();
    if (!colliders.empty()) {
      // The box starts inside out, so the first collider's bounds replace both corners.
      engine::Vector3 lo(1e30f), hi(-1e30f);
      for (engine::Collider* c : colliders) {
        const auto b = c->Bounds();
        lo = glm::min(lo, b.Min());
        hi = glm::max(hi, b.Max());
      }
      p = (lo + hi) * 0.5f;
      p.y = lo.y;  // the ground under it: shells land there
    }
    out.push_back(p);
  }
  return out;
}

// The point whose blast reaches the most living targets: each target, and each radius
// increaser (whose blast reaches further), counted with the blast radius it gives.
engine::Vector3 Autoplay::ChooseAimPoint() const {
  // Scores each candidate by the living targets its blast would reach and returns the best one's
  // point. With no candidates the result is the cannon's pivot.
  const auto targets = TargetPoints();
  struct Candidate {
    engine::Vector3 point;
    float radius;
  };
  std::vector<Candidate> candidates;
  for (const auto& t : targets) candidates.push_back({t, blastRadius_});
  for (BombRadiusIncreaser* inc : engine_.FindObjectsOfType<BombRadiusIncreaser>(false))
    if (inc->GetSceneObject().ActiveInHierarchy())
      candidates.push_back({inc->GetTransform().Position(), std::max(blastRadius_, inc->Radius())});
  const engine::Vector3 q = cannon_->RotatedTranform()->Position();
  Candidate best{targets.empty() ? q : targets.front(), 0};
  int bestCount = -1;
  float bestDistance = 1e30f;
  for (const Candidate& c : candidates) {
    int count = 0;
    // Only targets within 80 percent of the radius count, 2.4 m for a radius of 3, which leaves
    // room for a shell that lands slightly off.
    for (const auto& t : targets) count += Horizontal(c.point, t) <= c.radius * 0.8f;
    const float d = Horizontal(q, c.point);
    // Equal counts go to the candidate nearer the cannon. `bestCount` starts at -1, so even a
    // candidate that reaches no target can be taken.
    if (count > bestCount || (count == bestCount && d < bestDistance)) {
      best = c;
      bestCount = count;
      bestDistance = d;
    }
  }
  return best.point;
}

// Turns towards the point, searches the elevation, then corrects the turn, judging each setting by
// the preview's impact point. The turn comes first because the elevation search measures how far
// the preview lands from the point. False means that a wheel or the preview is missing; a preview
// that lands too far away still returns true and only leaves a note in `why`.
bool Autoplay::AimAt(const engine::Vector3& point, std::string& why) {
  auto* turning = FindLive<RotationSteeringWheelUI>(engine_);
  auto* elevation = FindLive<DistanceSteeringWheelUI>(engine_);
  auto* trajectory = cannon_->GetSceneObject().GetComponent<Trajectory>();
  if (!turning || !elevation || !trajectory) {
    why = "the wheels or the preview are missing";
    return false;
  }
  const engine::Vector3 q = cannon_->RotatedTranform()->Position();
  // Turn: the wheel's value is the turn in degrees.
  SetWheel(*turning, Bearing(q, point));
  // Elevation: the wheel's value is the negated elevation, and the reach grows with the
  // elevation (below 45 degrees). Search the value whose preview lands at the target's distance.
  const float want = Horizontal(q, point);
  // Every setting tried, and the one whose preview lands nearest the aim point: with a wall in
  // front the preview jumps from the wall to far behind it, and the nearer of the two wins.
  float bestV = elevation->Value(), bestMiss = 1e30f;
  // Sets the wheel and measures the preview, so each call also moves the cannon. `bestV` takes the
  // value the wheel really reached, which may not be `v`.
  auto reach = [&](float v) {
    SetWheel(*elevation, v);
    const engine::Vector3 impact = trajectory->ImpactPoint();
    const float miss = glm::length(impact - point);
    if (miss < bestMiss) {
      bestMiss = miss;
      bestV = elevation->Value();
    }
    return Horizontal(q, impact);
  };
  // The largest value is the lowest barrel and so the shortest reach. If even that reaches `want`
  // or beyond, there is nothing to search and the wheel stays there.
  float nearV = elevation->MaxValue(), farV = elevation->MinValue();
  float nearR = reach(nearV);
  if (nearR < want) {
    float farR = reach(farV);
    // The search needs `want` between the two reaches. When the far limit falls short, the wheel
    // is left at that limit unless the other setting landed nearer.
    if (farR > want) {
      // Each round keeps nearR below `want` and farR at or above it, so the divisor stays
      // positive. With value -5 reaching 100 m, -45 reaching 500 m and 200 m wanted, the first
      // guess is -5 + 100 * -40 / 400 = -15.
      for (int i = 0; i < 10; ++i) {
        // Regula falsi, kept inside the bracket.
        float v = nearV + (want - nearR) * (farV - nearV) / (farR - nearR);
        const float lo = std::min(nearV, farV), hi = std::max(nearV, farV);
        const float margin = 0.05f * (hi - lo);
        // Staying 5 percent away from both ends makes the bracket shrink each round even when the
        // guess falls on an end: between -45 and -5 the guess is held to -43 to -7.
        v = std::clamp(v, lo + margin, hi - margin);
        const float r = reach(v);
        if (std::abs(r - want) < 0.25f) break;
        if (r < want) {
          nearV = v;
          nearR = r;
        } else {
          farV = v;
          farR = r;
        }
      }
    }
  }
  // The last setting tried need not be the best one, so the wheel goes back if an earlier one
  // landed more than 0.01 closer.
  if (glm::length(trajectory->ImpactPoint() - point) > bestMiss + 0.01f) SetWheel(*elevation, bestV);
  // Correct the turn from where the preview lands (the muzzle sits off the pivot).
  for (int i = 0; i < 2; ++i) {
    const float error = Bearing(q, point) - Bearing(q, trajectory->ImpactPoint());
    if (std::abs(error) < 0.05f) break;
    SetWheel(*turning, turning->Value() + error);
  }
  const float miss = Horizontal(trajectory->ImpactPoint(), point);
  if (miss > std::max(1.5f, blastRadius_)) why = fmt::format("the preview lands {:.1f} m from the aim point", miss);
  return true;
}

// Waits for the cannon to load, taps the button and stays until the shell is gone, so the caller
// can compare the living targets before and after. False means that no shot was seen, and `why`
// says at which stage it stopped.
bool Autoplay::Fire(std::string& why) {
  ShootButton* button = FindLive<ShootButton>(engine_);
  if (!button) {
    why = "no fire button";
    return false;
  }
  if (!RunUntil([&] { return button->IsInteractable(); }, 15.0)) {
    why = "the cannon did not load";
    return false;
  }
  int shots = 0;
  // The cannon's own event proves the shot. The handler captures the local counter by reference,
  // so it has to be removed before this method returns.
  const engine::EventToken token = cannon_->onShoot.Add([&](Projectile*) { ++shots; });
  engine::Vector3 at = button->GetTransform().Position();
  // The button is touched through its place in the world: the centre of its collider if it has
  // one, else its position, projected to the screen.
  if (auto* c = button->GetSceneObject().GetComponentInChildren<engine::Collider>()) at = c->Bounds().center;
  const engine::Vector3 s = engine::Camera::Main()->WorldToScreenPoint(at);
  Tap({s.x, s.y});
  cannon_->onShoot.Remove(token);
  if (shots == 0) {
    why = "a touch on the fire button did not fire";
    return false;
  }
  // The shell flies until its bomb has gone off and removed it.
  RunUntil([&] { return cannon_->LastShell() == nullptr; }, 30.0);
  RunUntil([] { return false; }, 0.5);  // the level counts its dead
  return true;
}

bool Autoplay::TeachWheels(std::string& why) {
  // The taught order: the elevation wheel clockwise, then the turning wheel counter-clockwise,
  // each until its step is done (its touch area then takes no more touches).
  const auto done = [](SteeringWheelUI* w) {
    // A wheel without an image counts as done, since there is nothing to touch.
    auto* image = w->GetSceneObject().GetComponent<engine::Image>();
    return !image || !image->IsActiveAndEnabled();
  };
  for (int pass = 0; pass < 2; ++pass) {
    SteeringWheelUI* wheel = pass == 0 ? static_cast<SteeringWheelUI*>(FindLive<DistanceSteeringWheelUI>(engine_))
                                       : static_cast<SteeringWheelUI*>(FindLive<RotationSteeringWheelUI>(engine_));
    if (!wheel) {
      why = "a wheel is missing";
      return false;
    }
    const float direction = pass == 0 ? 90.0f : -90.0f;
    // At most 40 quarter turns, ten full circles, so a step that does not complete ends in a
    // failure instead of an endless loop.
    for (int i = 0; i < 40 && !done(wheel); ++i) DragArc(*wheel, direction);
    if (!done(wheel)) {
      why = pass == 0 ? "the elevation wheel's tutorial step did not complete"
                      : "the turning wheel's tutorial step did not complete";
      return false;
    }
  }
  return true;
}

Autoplay::LevelResult Autoplay::PlayLevel(const std::string& name) {
  LevelResult r;
  r.name = name;
  const double start = engine_.GetTime().time;
  cannon_ = FindLive<Cannon>(engine_);
  if (auto* budget = FindLive<ShotBudget>(engine_)) r.budget = budget->Shots();
  if (!cannon_) {
    r.why = "the scene has no cannon";
    return r;
  }
  // The blast radius of the cannon's shell, as the weapon is known to the player.
  blastRadius_ = 3.0f;
  if (const auto* type = engine::Registry::Of(*cannon_))
    if (const auto* f = type->FindField("_projectile"))
      if (auto* prefab = f->Get<engine::Prefab>(*cannon_); prefab && prefab->Root())
        if (Bomb* bomb = prefab->Root()->GetComponentInChildren<Bomb>(true))
          blastRadius_ = std::max(FieldOr(*bomb, "_detectRadius", 0.0f), FieldOr(*bomb, "_explosionRadius", 0.0f));
  if (blastRadius_ <= 0.0f) blastRadius_ = 3.0f;
  r.startHash = StateHash::Of(engine_);
  RunUntil([] { return false; }, 0.2);  // the level's first frames: wheels placed, targets counted
  if (LivingTargets() == 0) {
    r.why = "the level has no targets";
    return r;
  }
  const bool tutorial = !GameSaver::Save().Tutorial.IsCompleted;
  if (tutorial && !TeachWheels(r.why)) {
    r.seconds = engine_.GetTime().time - start;
    return r;
  }
  std::vector<std::pair<engine::Vector3, int>> misses;  // aim points whose shots killed nothing
  while (LivingTargets() > 0) {
    if (engine_.GetTime().time - start > options_.levelTimeLimit) {
      r.why = "out of time";
      break;
    }
    if (r.shots >= r.budget) {
      r.why = fmt::format("out of shots ({} of {}), {} target(s) left", r.shots, r.budget, LivingTargets());
      break;
    }
    Progress(name, r.shots, r.budget);
    std::string note;
    // In the tutorial the taught wheels are done and take no more touches: fire as aimed.
    engine::Vector3 aim = ChooseAimPoint();
    // A shot at the same point that killed nothing: try round it (beyond, short, either side),
    // as a player would after seeing the blast miss.
    int tries = 0;
    for (const auto& [p, n] : misses)
      if (glm::length(p - aim) < 0.5f) tries = n;
    if (tries > 0) {
      const engine::Vector3 q = cannon_->RotatedTranform()->Position();
      engine::Vector3 along = aim - q;
      along.y = 0;
      along = glm::length(along) > 0 ? glm::normalize(along) : engine::Vector3(0, 0, 1);
      const engine::Vector3 side(along.z, 0, -along.x);
      const float step = std::max(1.0f, 0.6f * blastRadius_);
      const engine::Vector3 offsets[] = {along * step, -along * step, side * step, -side * step, along * 2.0f * step};
      aim += offsets[(tries - 1) % 5];
    }
    const engine::Vector3 chosen = ChooseAimPoint();
    const int before = LivingTargets();
    if (!tutorial && !AimAt(aim, note) && note.empty()) note = "could not aim";
    if (std::getenv("SALVO_AUTOPLAY_DEBUG"))
      std::fprintf(stderr, "  shot %d at (%.1f %.1f %.1f), preview (%.1f %.1f %.1f) %s\n", r.shots + 1, aim.x, aim.y, aim.z,
                   cannon_->GetSceneObject().GetComponent<Trajectory>()->ImpactPoint().x,
                   cannon_->GetSceneObject().GetComponent<Trajectory>()->ImpactPoint().y,
                   cannon_->GetSceneObject().GetComponent<Trajectory>()->ImpactPoint().z, note.c_str());
    if (!Fire(r.why)) break;
    ++r.shots;
    if (LivingTargets() >= before) {
      bool found = false;
      for (auto& [p, n] : misses)
        if (glm::length(p - chosen) < 0.5f) {
          ++n;
          found = true;
        }
      if (!found) misses.push_back({chosen, 1});
    }
  }
  r.won = LivingTargets() == 0 && r.shots <= r.budget;
  if (r.won) r.why.clear();
  r.seconds = engine_.GetTime().time - start;
  r.endHash = StateHash::Of(engine_);
  return r;
}

bool Autoplay::GoToNextLevel(const std::string& from) {
  auto sceneChanged = [&] { return engine_.ActiveScene() && engine_.ActiveScene()->Name() != from; };
  NextLevelButton* next = nullptr;
  const bool ready = RunUntil(
      [&] {
        if (sceneChanged()) return true;
        next = FindLive<NextLevelButton>(engine_);
        auto* button = next ? next->GetSceneObject().GetComponent<engine::Button>() : nullptr;
        return button && button->Interactable();
      },
      20.0);
  if (!ready) return false;
  if (!sceneChanged() && next) {
    RunUntil([] { return false; }, 0.5);  // the window's opening animation
    const auto corners = next->GetSceneObject().GetComponent<engine::RectTransform>()->WorldCorners();
    const engine::Vector3 c = (corners[0] + corners[2]) * 0.5f;
    Tap({c.x, c.y});
  }
  // The touch may have opened the next scene already.
  if (!sceneChanged() && !RunUntil(sceneChanged, 10.0)) return false;
  return RunUntilLevelStarts(5.0);
}

void Autoplay::Progress(const std::string& level, int shots, int budget) {
  if (!options_.progressBar || !isatty(2)) return;
  // Three of eight shots fill 20 * 3 / 8 = 7 marks. The bar shows the shots already fired, while
  // the number beside it names the coming one. A budget of zero skips the division.
  const int width = 20, filled = budget > 0 ? std::min(width, width * shots / budget) : 0;
  std::fprintf(stderr, "\r[%s%s] %-16s shot %d/%d ", std::string(filled, '#').c_str(),
               std::string(width - filled, ' ').c_str(), level.c_str(), shots + 1, budget);
  std::fflush(stderr);
}

int Autoplay::Run() {
  try {
    return Play();
  } catch (const FrameLimitReached&) {
    out_ << fmt::format("autoplay: stopped at frame {}\n", engine_.GetTime().frameCount);
    return 1;
  }
}

int Autoplay::Play() {
  if (options_.tutorialDone) GameSaver::Save().Tutorial.IsCompleted = true;
  // From the boot scene to the first playable scene.
  RunUntilLevelStarts(10.0);
  std::set<std::string> played;
  int shots = 0;
  double seconds = 0;
  std::string failed;
  for (int i = 0; i < options_.maxLevels; ++i) {
    const std::string name = engine_.ActiveScene() ? engine_.ActiveScene()->Name() : "-";
    if (played.count(name)) break;  // the list has come back to a level played before
    played.insert(name);
    LevelResult r = PlayLevel(name);
    if (options_.progressBar && isatty(2)) std::fprintf(stderr, "\r%60s\r", "");
    out_ << fmt::format("{:<16} shots {}/{}  {:7.1f} s  {}{}\n", r.name, r.shots, r.budget, r.seconds,
                        r.won ? "won" : "LOST", r.won ? "" : ": " + r.why);
    out_.flush();
    shots += r.shots;
    seconds += r.seconds;
    results_.push_back(r);
    if (!r.won) {
      failed = r.name;
      break;
    }
    if (i + 1 >= options_.maxLevels) break;
    if (!GoToNextLevel(name)) {
      failed = name;
      out_ << fmt::format("{:<16} the next level did not open\n", name);
      break;
    }
  }
  const int won = static_cast<int>(std::count_if(results_.begin(), results_.end(), [](const LevelResult& r) { return r.won; }));
  if (failed.empty() && options_.maxLevels == 1 && won == 1) {
    out_ << fmt::format("autoplay: {} won, {} shots, {:.1f} s of game time\n", results_[0].name, shots, seconds);
    return 0;
  }
  if (failed.empty() && !results_.empty()) {
    out_ << fmt::format("autoplay: all {} levels won, {} shots, {:.1f} s of game time\n", won, shots, seconds);
    return 0;
  }
  out_ << fmt::format("autoplay: FAILED at {}: {} of {} levels won, {} shots, {:.1f} s of game time\n",
                      failed.empty() ? std::string("the start (no level)") : failed, won, results_.size(), shots, seconds);
  return 1;
}
