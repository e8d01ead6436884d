// Plausible throws: the first shot of every shipped level, as the autoplay fires it, throws no
// piece of a building farther than kReach metres (along the ground) from where the shell burst.

#include "tests/support/SaveStore.h"
#include "FreshRun.h"
#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceServices.h"
#include "engine/physics/Rigidbody.h"
#include "game/autoplay/Autoplay.h"
#include "game/combat/Bomb.h"
#include "game/combat/FallingPiece.h"
#include "game/combat/Projectile.h"
#include "persistence/GameSaver.h"

#include <cstdio>
#include <sstream>

namespace {

constexpr float kReach = 25.0f;
constexpr int kWatch = 300;  // frames after the burst: 5 s, the pieces have landed

class ThrowTest : public testing_support::StoreTest {
 protected:
  ThrowTest() {
    engine::DeviceServices::UseRecording();
    engine::Resources::SetContentDir(testing_support::SourceDir() / "content");
    engine::Application::SetEditor(true);
  }
  ~ThrowTest() override { engine::Application::SetEditor(false); }
};

TEST_F(ThrowTest, NoPieceOfALevelsFirstShotLandsFarFromTheBurst) {
  int levels = 0;
  for (const std::string& level :
       engine::SceneFiles::ReadBuildList(testing_support::SourceDir() / "content" / "build.json")) {
    if (level.rfind("Level", 0) != 0) continue;
    SCOPED_TRACE(level);
    testing_support::TempDir data;
    Use(PlainSettings());
    game_test::StartFreshRun(data.Path());
    engine::Engine eng;
    game_test::SetUpAsSalvoRuns(eng);
    eng.LoadSceneNow(level);
    std::ostringstream out;
    Autoplay::Options options;
    options.maxLevels = 1;
    options.tutorialDone = true;
    bool burst = false;
    engine::Vector3 at(0.0f);
    int after = 0;
    options.onFrame = [&] {
      if (!burst) {
        for (Bomb* bomb : eng.ActiveScene()->FindAll<Bomb>(false))
          if (bomb->GetComponent<Projectile>() && !bomb->Colliders().empty()) {
            burst = true;
            at = bomb->GetTransform().Position();
          }
        return true;
      }
      return ++after < kWatch;
    };
    Autoplay(eng, out, options).Run();
    ASSERT_TRUE(burst) << out.str();
    ++levels;
    float farthest = 0;
    std::string which;
    int loose = 0;
    for (FallingPiece* piece : eng.ActiveScene()->FindAll<FallingPiece>(false)) {
      const engine::Rigidbody* body = piece->GetComponent<engine::Rigidbody>();
      if (!body || body->IsKinematic()) continue;
      ++loose;
      const engine::Vector3 d = piece->GetTransform().Position() - at;
      const float along = std::sqrt(d.x * d.x + d.z * d.z);
      if (along > farthest) {
        farthest = along;
        which = piece->GetSceneObject().Path();
      }
    }
    std::printf("%-8s %4d pieces loose, the farthest %.1f m from the burst (%s)\n", level.c_str(), loose, farthest,
                which.c_str());
    EXPECT_LE(farthest, kReach) << which;
  }
  EXPECT_GE(levels, 12);
}

}  // namespace
