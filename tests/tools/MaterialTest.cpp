// Each material's broken wall, as the author tool writes it: its weight, how many pieces and of
// what shape, its look and its sound.

#include "engine/assets/Resources.h"
#include "engine/core/Error.h"
#include "tests/support/TestSupport.h"
#include "tools/author/LevelSource.h"
#include "tools/author/Materials.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace engine;

namespace {

class MaterialTest : public testing_support::EngineTest {
 protected:
  MaterialTest() { Resources::SetContentDir(testing_support::SourceDir() / "content"); }
  ~MaterialTest() override { Resources::Clear(); }
};

const Json* Component(const Json& object, const char* type) {
  if (!object.contains("components")) return nullptr;
  for (const Json& c : object["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

struct Wall {
  int pieces = 0;
  double mass = 0, baseMass = 0;
  double elongation = 0;  // median of each piece's longest side over its shortest in the wall's plane
  std::string sound;
  Json color;
};

Wall Measure(const Json& prefab) {
  Wall w;
  std::vector<double> ratios;
  for (const Json& part : prefab["root"]["children"]) {
    if (const Json* s = Component(part, "BrokenPiecesSettings")) {
      w.baseMass = s->at("fields").value("_baseMass", 100.0);
      if (s->at("fields").contains("_pieceSound")) w.sound = s->at("fields")["_pieceSound"]["Clip"];
    }
    for (const Json& piece : part["children"]) {
      ++w.pieces;
      w.mass += Component(piece, "Rigidbody")->at("fields")["mass"].get<double>();
      const Json* falling = Component(piece, "FallingPiece");
      if (!falling) {
        ADD_FAILURE() << "a piece without its FallingPiece";
      } else {
        const Json fields = falling->value("fields", Json::object());
        EXPECT_EQ(fields.contains("_sound") ? fields["_sound"]["Clip"].get<std::string>() : "", w.sound);
      }
      w.color = Component(piece, "MeshRenderer")->at("fields")["color"];
      Vector3 lo(1e9f), hi(-1e9f);
      for (const Json& p : Component(piece, "ConvexHullCollider")->at("fields")["points"]) {
        const Vector3 v(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
      }
      const Vector3 e = hi - lo;  // the wall lies in x (6 m) and y (3 m)
      ratios.push_back(std::max(e.x, e.y) / std::max(0.01f, std::min(e.x, e.y)));
    }
  }
  std::sort(ratios.begin(), ratios.end());
  w.elongation = ratios.empty() ? 0 : ratios[ratios.size() / 2];
  return w;
}

TEST_F(MaterialTest, EachMaterialBreaksWeighsLooksAndSoundsAsItself) {
  std::map<std::string, Wall> walls;
  for (const author::Material& m : author::Materials()) {
    SCOPED_TRACE(m.name);
    const Json source = {{"kind", "wall"}, {"size", {6, 3, 0.3}}, {"seed", 5}, {"material", m.name}};
    const Wall w = Measure(Json::parse(author::GenerateBuilding(*engine, source, "test")));
    // The weight of 5.4 m³ of the material, shared out by ApplySettings' rule from the base mass.
    EXPECT_NEAR(w.mass, m.density * 6 * 3 * 0.3, 0.01 * m.density * 6 * 3 * 0.3);
    EXPECT_GT(w.baseMass, 0);
    EXPECT_EQ(w.sound, m.sound);
    EXPECT_NEAR(w.color[0].get<double>(), m.color.r, 1e-4);
    walls[m.name] = w;
  }
  // Glass in many small pieces, sheet metal in a few large ones, stone and brick between.
  EXPECT_GT(walls["glass"].pieces, 4 * walls["stone"].pieces);
  EXPECT_LT(walls["metal"].pieces, walls["stone"].pieces);
  EXPECT_GT(walls["brick"].pieces, walls["stone"].pieces);
  // Wood in long splinters along the wall; stone in blocks.
  EXPECT_GT(walls["wood"].elongation, 2.0 * walls["stone"].elongation);
  EXPECT_LT(walls["stone"].elongation, 2.0);
  // Stone is heavier than wood, piece for piece.
  EXPECT_GT(walls["stone"].mass / walls["stone"].pieces, 2 * walls["wood"].mass / walls["wood"].pieces);
}

TEST_F(MaterialTest, AnUnknownMaterialIsNamed) {
  try {
    author::GenerateBuilding(*engine, {{"kind", "wall"}, {"material", "cheese"}}, "b.json");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("'material': 'cheese' is not a material (wood, stone"), std::string::npos)
        << e.what();
  }
}

}  // namespace
