// The level editor's scene driven by pointer input through the event system, as a finger drives
// it: the palette, taps on the ground, drags of a thing and of its turn handle, the buttons; what
// it saves is the level written by hand. "Try" plays the level and "Back" comes back to the same
// editing state; "Prove" reports a level the autoplay cannot win.

#include "engine/core/DurableFile.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "game/aiming/Cannon.h"
#include "game/levels/LevelStars.h"
#include "game/levels/LevelView.h"
#include "persistence/GameSaver.h"
#include "tests/tools/SourceFixture.h"
#include "tools/author/LevelSource.h"
#include "tools/editor/LevelEditor.h"
#include "tools/editor/LevelEditorView.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sstream>

using editor::LevelEditor;
using engine::Vector2;
using engine::Vector3;

namespace {

class LevelEditorViewTest : public author_test::SourceTest {
 protected:
  LevelEditorViewTest() {
    engine::UiModule::Of(*engine);
    engine::Screen::Get().SetSize(540, 960);
    engine::SceneFiles::LoadBuildList(*engine);
    LevelEditor& ed = Editor();
    ed.SetFolder(editor::LevelFolder(temp.Path() / "edited"));
    ed.Install();
    ed.Adopt(editor::EditedLevel(), "Mine");
    engine->LoadSceneNow(LevelEditor::kEditScene);
    Frames(2);
  }
  LevelEditor& Editor() { return LevelEditor::Of(*engine); }
  editor::LevelEditorView& View() {
    auto* v = engine->FindObjectOfType<editor::LevelEditorView>();
    if (!v) throw std::runtime_error("the editor's scene is not open");
    return *v;
  }
  Vector2 At(const Vector3& ground) { return View().ScreenOf(ground); }
  static engine::SceneObject* Named(engine::Transform& t, const std::string& name) {
    if (t.GetSceneObject().Name() == name) return &t.GetSceneObject();
    for (int i = 0; i < t.ChildCount(); ++i)
      if (auto* o = Named(*t.GetChild(i), name)) return o;
    return nullptr;
  }
  Vector2 Button(const std::string& label) {
    for (const auto& r : engine->ActiveScene()->Roots())
      if (auto* o = Named(r->GetTransform(), label + " Button"))
        if (o->ActiveInHierarchy()) return o->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    throw std::runtime_error("no button " + label);
  }
  void Tap(const Vector2& at) {
    engine::PointerScript s(*engine);
    s.Press(at).Release();
    Frames(s.Frames() + 1);
  }
  void Drag(const Vector2& from, const Vector2& to) {
    engine::PointerScript s(*engine);
    s.Press(from).MoveTo(to, 8).Release();
    Frames(s.Frames() + 1);
  }
  void Press(const std::string& button) { Tap(Button(button)); }
  // The line under the editor's buttons (the level's name, what it holds, its shots).
  std::string StatusLine() {
    for (auto* t : engine->ActiveScene()->FindAll<engine::Text>(false))
      if (t->GetText().rfind("Mine", 0) == 0) return t->GetText();
    return "(none)";
  }
};

const char* const kBuilt = R"({
  "shots": 5,
  "cannon": {"position": [0, 0, 0]},
  "buildings": [
    {"kind": "house", "position": [2, 0, 30], "size": [7, 3.4, 6], "seed": 48282, "windows": 2}
  ],
  "targets": [
    {"kind": "person", "position": [4, 0, 36], "yaw": 105}
  ]
}
)";

TEST_F(LevelEditorViewTest, ALevelBuiltByTouchSavesAsTheLevelWrittenByHand) {
  Press("Palette 1");  // house
  EXPECT_EQ(Editor().tool, 0);
  Tap(At({2.1f, 0, 29.9f}));
  Press("Palette 1");  // the tool put down again
  EXPECT_EQ(Editor().tool, -1);
  Press("More");
  Press("Palette 6");  // person
  Tap(At({1, 0, 35}));
  Press("Palette 6");
  ASSERT_TRUE(Editor().selection);
  EXPECT_EQ(*Editor().selection, (editor::Item{"targets", 0}));
  // A drag on the person moves it; one on its handle (3 m at its right) turns it, the handle
  // following the finger: brought round to its back, the person faces +x.
  Drag(At({1, 0, 35}), At({4.2f, 0, 36.1f}));
  Drag(At({7, 0, 36}), At({4, 0, 33}));
  EXPECT_FLOAT_EQ(Editor().Level().YawOf({"targets", 0}), 90);
  Press("Turn");  // a step more
  // A tap on the house picks it; its seed is rolled again.
  Tap(At({2, 0, 30}));
  EXPECT_EQ(*Editor().selection, (editor::Item{"buildings", 0}));
  Press("Seed");
  // A tree placed, deleted, brought back and deleted again.
  Press("More");
  Press("Palette 3");  // tree
  Tap(At({-6, 0, 28}));
  Press("Palette 3");
  EXPECT_EQ(Editor().Level().Items().size(), 4u);
  Press("Delete");
  EXPECT_EQ(Editor().Level().Items().size(), 3u);
  Press("Undo");
  EXPECT_EQ(Editor().Level().Items().size(), 4u);
  Press("Redo");
  Press("Save");
  EXPECT_EQ(Editor().status, "Saved Mine");

  const auto& folder = Editor().Folder();
  EXPECT_EQ(engine::ReadFileBounded(folder.SourcePath("Mine"), 1 << 20), kBuilt);
  EXPECT_EQ(engine::ReadFileBounded(folder.ScenePath("Mine"), 1 << 24), author::GenerateLevel(*engine, kBuilt, "Mine.json"));
}

TEST_F(LevelEditorViewTest, TheWheelPinchAndButtonsZoomTheFreeCamera) {
  const float start = Editor().view.distance;
  engine->GetInput().QueueWheel(2);  // toward the level
  Frames(1);
  const float nearer = Editor().view.distance;
  EXPECT_NEAR(nearer, start * 0.88f * 0.88f, 1e-3f);
  Press("-");
  EXPECT_NEAR(Editor().view.distance, nearer * 1.25f, 1e-3f);
  // Two fingers drawn apart to twice their span: half the distance.
  const float before = Editor().view.distance;
  engine::PointerScript a(*engine, 1), b(*engine, 2);
  a.Press({220, 500}).MoveTo({170, 500}, 5).Release();
  b.Press({320, 500}).MoveTo({370, 500}, 5).Release();
  Frames(a.Frames() + 1);
  EXPECT_NEAR(Editor().view.distance, before / 2, before * 0.02f);
  EXPECT_EQ(Editor().Level().Items().size(), 1u) << "the fingers placed nothing";
}

TEST_F(LevelEditorViewTest, TryPlaysTheLevelAndBackReturnsToTheSameState) {
  Press("More");
  Press("Palette 6");  // person
  Tap(At({0, 0, 30}));
  Press("Palette 6");
  EXPECT_EQ(StatusLine(), "Mine  ·  1 thing  ·  shots 5");
  Drag({150, 560}, {350, 560});  // the view turned round its point
  const std::string text = Editor().Level().Text();
  const float yaw = Editor().view.yaw;
  const auto picked = Editor().selection;
  EXPECT_NE(yaw, 0);

  Press("Try");
  ASSERT_EQ(engine->ActiveScene()->Name(), LevelEditor::kTryScene);
  EXPECT_NE(engine->FindObjectOfType<Cannon>(), nullptr);
  // A try is not the player's progress: no stars, no end-of-level bookkeeping.
  EXPECT_EQ(engine->FindObjectOfType<LevelStars>(), nullptr);
  Frames(20);
  // Its title names the level tried, not the player's place in the game.
  ASSERT_NE(engine->FindObjectOfType<LevelView>(), nullptr);
  EXPECT_EQ(engine->FindObjectOfType<LevelView>()->GetSceneObject().GetComponent<engine::Text>()->GetText(), "Mine");
  Press("Back");
  ASSERT_EQ(engine->ActiveScene()->Name(), LevelEditor::kEditScene);
  EXPECT_EQ(Editor().Level().Text(), text);
  EXPECT_EQ(Editor().view.yaw, yaw);
  EXPECT_EQ(Editor().selection, picked);
}

TEST_F(LevelEditorViewTest, ProveReportsALevelTheAutoplayCannotWinAndSetsTheParOfOneItWins) {
  // One person in the open, 30 m ahead: the autoplay wins it in one shot.
  Editor().Level().Place({"person"}, {0, 0, 30});
  std::ostringstream log;
  const bool tutorialBefore = GameSaver::Save().Tutorial.IsCompleted;
  editor::ProveResult won = Editor().Prove(log);
  EXPECT_TRUE(won.won) << log.str() << won.why;
  EXPECT_GE(won.shots, 1);
  EXPECT_EQ(Editor().Level().Source().value("par", 0), won.shots);
  EXPECT_EQ(Editor().status, "Proved: won in 1 shot of 5; par 1");
  EXPECT_EQ(engine->ActiveScene()->Name(), LevelEditor::kEditScene);
  EXPECT_EQ(GameSaver::Save().Tutorial.IsCompleted, tutorialBefore);

  // A person 250 m away, far past the cannon's reach: not won within the budget.
  Editor().Level().Move({"targets", 0}, {0, 0, 250});
  Editor().Level().SetShots(2);
  const editor::ProveResult lost = Editor().Prove(log);
  EXPECT_FALSE(lost.won);
  EXPECT_NE(lost.why, "") << log.str();
  EXPECT_NE(Editor().status.find("Not won within 2 shots"), std::string::npos) << Editor().status;
  EXPECT_EQ(Editor().Level().Source().value("par", 0), won.shots);  // the par stays the last proved
}

}  // namespace

// Every caption and the status line stay inside their labels at a phone's width: long palette names
// in smaller type, a long message (proving a level with nothing in it) cut short.
TEST_F(LevelEditorViewTest, EveryCaptionAndTheStatusLineStayInsideTheirLabels) {
  auto overflowing = [&] {
    std::vector<std::string> out;
    for (auto* t : engine->ActiveScene()->FindAll<engine::Text>(false)) {
      const auto* r = t->GetSceneObject().GetComponent<engine::RectTransform>();
      if (r && !t->GetText().empty() && t->PreferredSize().x > r->LocalRect().width + 0.5f)
        out.push_back(fmt::format("'{}' {:.0f} wide in {:.0f}", t->GetText(), t->PreferredSize().x, r->LocalRect().width));
    }
    return out;
  };
  for (int page = 0; page < 4; ++page) {
    SCOPED_TRACE(page);
    EXPECT_EQ(overflowing(), std::vector<std::string>{});
    Press("More");
  }
  Press("Prove");
  Frames(3);
  EXPECT_EQ(overflowing(), std::vector<std::string>{});
}
