/*
 * Checks that mesh data written in a scene file reaches the renderer on the same object. Each
 * scene is JSON text put under a temporary content directory and loaded through the installed
 * scene builder. Equal data must end as one shared mesh, and a bad index as a logged error.
 */
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/CustomMesh.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;

class CustomMeshTest : public testing_support::EngineTest {
 protected:
  CustomMeshTest() {
    Resources::SetContentDir(temp.Path());
    SceneFiles::InstallSceneBuilder(*engine);
    engine->SetAllowScenesOutsideBuildList(true);
  }
  // The content directory is set by a static call, not on this engine, so it is put back for later
  // tests in the process.
  ~CustomMeshTest() override { Resources::SetContentDir(testing_support::SourceDir() / "content"); }
  Scene& Open(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(temp.Path() / "scenes");
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // the load reads it.
    std::ofstream(temp.Path() / "scenes" / (name + ".json")) << text;
    return engine->LoadSceneNow(name);
  }
};

// A tetrahedron, twice, and once with a triangle pointing past its corners.
TEST_F(CustomMeshTest, RenderersDrawTheFilesShapeSharedBetweenEqualData) {
  // Each triangle a,b,c is wound so that (b - a) x (c - a) points outwards: 0,1,2 gives (0,-1,0).
  const std::string tetra =
      R"("vertices": [[0,0,0],[1,0,0],[0,0,1],[0,1,0]], "triangles": [0,1,2, 0,3,1, 0,2,3, 1,3,2])";
  // A lists its mesh before the renderer and B after it, so both component orders must work.
  const std::string text = R"({"objects": [
    {"id": 1, "name": "A", "components": [{"type": "CustomMesh", "fields": {)" + tetra + R"(}},
                                          {"type": "MeshRenderer", "fields": {"flatShading": true}}]},
    {"id": 2, "name": "B", "components": [{"type": "MeshRenderer"}, {"type": "CustomMesh", "fields": {)" + tetra + R"(}}]},
    {"id": 3, "name": "Bad", "components": [{"type": "CustomMesh", "fields": {"vertices": [[0,0,0]], "triangles": [0,0,4]}},
                                            {"type": "MeshRenderer"}]}]})";
  LogCapture log;
  Scene& opened = Open("Shapes", text);
  Frames(1);
  auto* a = opened.Find("A")->GetComponent<MeshRenderer>();
  auto* b = opened.Find("B")->GetComponent<MeshRenderer>();
  ASSERT_NE(a->GetMesh(), nullptr);
  EXPECT_EQ(a->GetMesh()->Vertices().size(), 4u);
  EXPECT_EQ(a->GetMesh()->Indices().size(), 12u);
  EXPECT_EQ(a->GetMesh(), b->GetMesh());  // one mesh: drawn instanced
  // Normals point out of the shape: the corner at the origin looks away from the middle.
  EXPECT_LT(glm::dot(a->GetMesh()->Vertices()[0].normal, Vector3(1, 1, 1)), 0.0f);
  // The largest value on each axis, taken from three different corners.
  EXPECT_EQ(a->GetMesh()->BoundsMax(), Vector3(1, 1, 1));
  const auto errors = log.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("'Bad'"), std::string::npos);
  EXPECT_NE(errors[0].find("index 4 is out of range"), std::string::npos);
}
