// Every target of every level can be hit from the cannon: some turn and elevation of the wheels
// sends the shell's predicted flight (the aiming preview, which meets walls, roofs, hills and
// valleys) to burst within reach of it. The test prints what each level asks of the player, in the
// level list's order: the targets' distances, the turn and elevation they need and how much of
// them the aiming view cannot see (docs/levels.md holds the table).

#include "LevelFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/aiming/Cannon.h"
#include "game/aiming/DistanceSteeringWheelUI.h"
#include "game/aiming/Trajectory.h"
#include "game/combat/BaseDamagable.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using engine::Vector3;

float Horizontal(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
float Bearing(const Vector3& from, const Vector3& to) {
  return glm::degrees(std::atan2(to.x - from.x, to.z - from.z));
}

// The box of everything a target collides with.
engine::Bounds TargetBox(BaseDamagable& t) {
  Vector3 lo(1e30f), hi(-1e30f);
  for (engine::Collider* c : t.GetSceneObject().GetComponentsInChildren<engine::Collider>()) {
    lo = glm::min(lo, c->Bounds().Min());
    hi = glm::max(hi, c->Bounds().Max());
  }
  return engine::Bounds::FromMinMax(lo, hi);
}

constexpr float kReach = 3.5f;  // the shell's blast reaches 4 m

struct TargetNeeds {
  float distance = 0, turn = 0, elevation = 0, hidden = 0;
  bool reached = false;
};

class Reach : public level_test::LevelFixture {
 protected:
  // The lowest elevation whose preview bursts within reach of the target, with the
  // turn corrected for the muzzle sitting off the pivot, as a player lines the crosshair up.
  TargetNeeds Needs(BaseDamagable& target) {
    Cannon& cannon = One<Cannon>();
    auto& trajectory = *cannon.GetComponent<Trajectory>();
    auto& wheel = One<DistanceSteeringWheelUI>();
    const engine::Bounds box = TargetBox(target);
    const Vector3 aim(box.center.x, box.Min().y, box.center.z);
    const Vector3 q = cannon.RotatedTranform()->Position();
    TargetNeeds n;
    n.distance = Horizontal(q, aim);
    // From the lowest elevation up: the wheel's value is the negated elevation.
    const float from = wheel.MaxValue(), to = wheel.MinValue();
    for (int i = 0; i <= 240 && !n.reached; ++i) {
      const float v = from + (to - from) * static_cast<float>(i) / 240.0f;
      float turn = Bearing(q, aim);
      cannon.SetAngleY(turn);
      cannon.SetAngleX(v);
      for (int k = 0; k < 2; ++k) {
        turn += Bearing(q, aim) - Bearing(q, trajectory.ImpactPoint());
        cannon.SetAngleY(turn);
      }
      // The shell's blast takes what lies within 4 m of where it bursts.
      const Vector3 hit = trajectory.ImpactPoint();
      if (glm::length(hit - glm::clamp(hit, box.Min(), box.Max())) <= kReach) {
        n.reached = true;
        n.turn = turn;
        n.elevation = glm::degrees(std::atan(cannon.Curve().tanTheta));
      }
    }
    // Seen from the aiming view: the share of points of the target's box (its centre and, a
    // fifth in from its sides, four points at a third and four at four fifths of its height)
    // behind something that is not the target.
    const Vector3 eye = engine::Camera::Main()->GetTransform().Position();
    int points = 0, hidden = 0;
    for (int c = 0; c < 9; ++c) {
      Vector3 p = box.center;
      if (c < 8)
        p = Vector3(box.center.x + 0.8f * (c & 1 ? box.extents.x : -box.extents.x),
                    box.Min().y + (c & 2 ? 0.8f : 0.33f) * 2.0f * box.extents.y,
                    box.center.z + 0.8f * (c & 4 ? box.extents.z : -box.extents.z));
      const Vector3 d = p - eye;
      const float length = glm::length(d);
      engine::RaycastHit hit;
      ++points;
      if (engine::Physics::Raycast(eye, d / length, hit, length - 0.05f, ~0u, engine::QueryTriggerInteraction::Collide) &&
          BaseDamagable::FindFrom(*hit.collider) != &target)
        ++hidden;
    }
    n.hidden = static_cast<float>(hidden) / static_cast<float>(points);
    return n;
  }
};

TEST_F(Reach, EveryTargetOfEveryLevelCanBeHitFromTheCannon) {
  std::ifstream in(testing_support::SourceDir() / "content" / "assets" / "LevelsContainer.json");
  const nlohmann::json list = nlohmann::json::parse(in);
  std::vector<std::string> levels;
  for (const auto& l : list["fields"]["_levels"]) levels.push_back(l["m_SceneName"].get<std::string>());
  ASSERT_GE(levels.size(), 12u);
  std::printf("| level | targets | behind a building | distance m | turn ° (most, spread) | elevation ° (most) | hidden %% |\n");
  for (const std::string& level : levels) {
    SCOPED_TRACE(level);
    Open(level, 540, 960);
    Frames(120);  // loaded and the camera settled
    std::vector<TargetNeeds> all;
    const auto targets = scene->FindAll<BaseDamagable>(false);
    for (BaseDamagable* t : targets) all.push_back(Needs(*t));
    ASSERT_FALSE(all.empty());
    // A target behind or inside a building is reached once the building is down: with the
    // buildings gone, every target lies within a shot (the ground alone may hide it).
    int walled = 0;
    if (engine::SceneObject* buildings = scene->Find("Buildings")) {
      buildings->SetActive(false);
      Frames(1);
      for (std::size_t i = 0; i < targets.size(); ++i) {
        if (all[i].reached) continue;
        ++walled;
        const TargetNeeds open = Needs(*targets[i]);
        EXPECT_TRUE(open.reached) << targets[i]->GetSceneObject().Path() << " cannot be hit at any elevation";
        all[i].turn = open.turn;
        all[i].elevation = open.elevation;
      }
    }
    auto most = [&](auto f) { return f(*std::max_element(all.begin(), all.end(), [&](auto& a, auto& b) { return f(a) < f(b); })); };
    auto least = [&](auto f) { return f(*std::min_element(all.begin(), all.end(), [&](auto& a, auto& b) { return f(a) < f(b); })); };
    float hidden = 0;
    for (const auto& n : all) hidden += n.hidden;
    std::printf("| %s | %zu | %d | %.0f–%.0f | %.1f, %.1f | %.1f | %.0f |\n", level.c_str(), all.size(), walled,
                least([](auto& n) { return n.distance; }), most([](auto& n) { return n.distance; }),
                most([](auto& n) { return std::abs(n.turn); }),
                most([](auto& n) { return n.turn; }) - least([](auto& n) { return n.turn; }),
                most([](auto& n) { return n.elevation; }), 100.0f * hidden / static_cast<float>(all.size()));
  }
}

}  // namespace
