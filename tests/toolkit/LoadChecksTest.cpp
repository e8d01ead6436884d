// What scene files may not set: integers that select an axis or a kind outside their values,
// empty entries in lists that the components walk, and the registry-wide rule that every enum
// field knows its values. Also references by path, which go through an index.

#include "engine/assets/Registry.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Error.h"
#include "engine/physics/CapsuleCollider.h"
#include "tests/support/TestSupport.h"
#include "toolkit/ui/PathTween.h"
#include "toolkit/ui/TweensButton.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace engine;

class LoadChecksTest : public testing_support::EngineTest {
 protected:
  // Returns the message of the load error, or "loaded" when the text is accepted, so one string
  // comparison covers both outcomes. An exception of another type passes through and fails the
  // test. The name "bad.json" is what the expected messages begin with.
  std::string LoadError(const std::string& text) {
    try {
      SceneFiles::ReadScene(*engine, text, "Bad", -1, "bad.json");
    } catch (const Error& e) {
      return e.what();
    }
    return "loaded";
  }
};

TEST_F(LoadChecksTest, AxisKindAndEmptyEntriesAreRefusedWithTheFieldNamed) {
  // The ids let the lists below refer to these objects by number: 1 has a tween component for the
  // "tweens" lists, 2 is a bare object for the "path" lists.
  const std::string tween = R"({"id": 1, "name": "T", "components": [{"type": "MoveTween"}]})";
  const std::string point = R"({"id": 2, "name": "P"})";
  // Messages are compared whole, so the object, component, field and index must all be right.
  // Indices count from zero: in [1, null] the empty entry is tweens[1]. The integers lie one step
  // outside their range, such as 3 and -1 for 0 to 2, which catches a bound that is off by one.
  struct Case {
    std::string objects;
    const char* message;
  } cases[] = {
      {R"({"name": "C", "components": [{"type": "CapsuleCollider", "fields": {"direction": 3}}]})",
       "bad.json: object 'C', component CapsuleCollider, field 'direction': 3 is out of range (0 to 2)"},
      {R"({"name": "C", "components": [{"type": "CapsuleCollider", "fields": {"direction": -1}}]})",
       "bad.json: object 'C', component CapsuleCollider, field 'direction': -1 is out of range (0 to 2)"},
      {tween + R"(, {"name": "B", "components": [{"type": "TweensButton", "fields": {"tweens": [1, null]}}]})",
       "bad.json: object 'B', component TweensButton, field 'tweens[1]': the entry is empty (null); every entry must be set"},
      {tween + R"(, {"name": "W", "components": [{"type": "TweenAnimationWindow", "fields": {"tweens": [null]}}]})",
       "bad.json: object 'W', component TweenAnimationWindow, field 'tweens[0]': the entry is empty (null); every entry must be set"},
      {point + R"(, {"name": "M", "components": [{"type": "PathTween", "fields": {"path": [2, null, 2]}}]})",
       "bad.json: object 'M', component PathTween, field 'path[1]': the entry is empty (null); every entry must be set"},
      {R"({"name": "M", "components": [{"type": "PathTween", "fields": {"pathMode": 4}}]})",
       "bad.json: object 'M', component PathTween, field 'pathMode': 4 is out of range (0 to 3)"},
      {R"({"name": "M", "components": [{"type": "MoveTween", "fields": {"easeType": 36}}]})",
       "bad.json: object 'M', component MoveTween, field 'easeType': 36 is out of range (0 to 35)"},
  };
  for (const auto& c : cases) {
    // Prints the scene text of the failing case, since the cases share one expectation.
    SCOPED_TRACE(c.objects);
    EXPECT_EQ(LoadError(R"({"objects": [)" + c.objects + "]}"), c.message);
  }
  // The ends of the ranges and full lists load.
  EXPECT_EQ(LoadError(R"({"objects": [)" + tween + ", " + point +
                      R"(, {"name": "C", "components": [{"type": "CapsuleCollider", "fields": {"direction": 2}},
                          {"type": "TweensButton", "fields": {"tweens": [1]}},
                          {"type": "PathTween", "fields": {"path": [2, 2], "pathMode": 3, "easeType": 0}}]}]})"),
            "loaded");
}

TEST_F(LoadChecksTest, EveryRegisteredEnumFieldKnowsItsValues) {
  // An enum without SALVO_ENUM_RANGE would take any integer from a file.
  std::vector<std::string> open;
  // Records a field as "Type.field" when its enum has no range.
  auto visit = [&](const std::string& where, const ValueType& t) {
    // A pointer, so that the loop can step from a list to its element type; an enum inside nested
    // lists is reached too.
    const ValueType* v = &t;
    while (v->kind == ValueKind::List) v = v->element;
    // A minimum equal to the lowest int means that no range was declared.
    if (v->kind == ValueKind::Enum && v->minInt == std::numeric_limits<int>::min()) open.push_back(where);
  };
  // Goes through the whole registry before the check, so a single run names each field that lacks
  // a range.
  for (const TypeInfo* type : Registry::All())
    for (const FieldInfo& f : type->Fields()) visit(type->Name() + "." + f.Name(), f.Type());
  EXPECT_TRUE(open.empty()) << ::testing::PrintToString(open);
}

TEST_F(LoadChecksTest, PathReferencesFindWhatTheSceneFinds) {
  // Two roots named A: "A/B/C" is only below the second; "A/B" is the first A's first B.
  const std::string text = R"({"objects": [
      {"name": "A", "children": [{"name": "B"}, {"name": "B", "children": [{"name": "C"}]}]},
      {"name": "A", "children": [{"name": "B", "children": [{"name": "C"}]}]},
      {"name": "M", "components": [{"type": "PathTween", "fields": {"path": ["A/B/C", "A/B", "A", "A/"]}}]}]})";
  // The scene must stay in scope for the whole test: the tween and the objects compared below
  // belong to it.
  auto scene = SceneFiles::ReadScene(*engine, text, "Paths", -1, "paths.json");
  const auto* tween = scene->Find("M")->GetComponent<Brassworks::Tweens::PathTween>();
  ASSERT_NE(tween, nullptr);
  // Checked with ASSERT because the lines below index the list up to 3.
  ASSERT_EQ(tween->path.size(), 4u);
  const auto& roots = scene->Roots();
  // At a root the search follows the first child of the given name and does not try its namesakes.
  // The first A's first B has no C, so the search moves on to the second A, passing over the C
  // below the first A's second B.
  EXPECT_EQ(&tween->path[0]->GetSceneObject(), roots[1]->Children()[0]->Children()[0].get());
  EXPECT_EQ(&tween->path[1]->GetSceneObject(), roots[0]->Children()[0].get());
  // Two roots share the name, and the first in file order is taken.
  EXPECT_EQ(&tween->path[2]->GetSceneObject(), roots[0].get());
  // Compared with Find itself instead of a fixed object, so both lookups must treat the trailing
  // slash alike.
  EXPECT_EQ(&tween->path[3]->GetSceneObject(), scene->Find("A/"));
  // A exists but has no child X. The load must be refused with the entry and path named, rather
  // than leave an empty reference in the list.
  EXPECT_EQ(LoadError(R"({"objects": [{"name": "A"}, {"name": "M", "components": [{"type": "PathTween", "fields": {"path": ["A/X"]}}]}]})"),
            "bad.json: object 'M', component PathTween, field 'path[0]': no object at the path 'A/X' in this file");
}

}  // namespace
