// Links between a model's objects by name: references become the named objects' ids, numbered in
// order or from where the numbering jumps; a wrong name is an error, not a dangling id.

#include "tests/support/TestSupport.h"
#include "tools/author/models/ModelParts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using author::models::Json;
using author::models::Links;

TEST(ModelLinks, ReferencesBecomeTheIdsOfTheNamedObjects) {
  Links links(10);
  Json a = {{"name", "A"}}, b = {{"name", "B"}}, c = {{"name", "C"}};
  links.Name(a, "A");
  links.Name(b, "B", 20);
  links.Name(c, "C");
  Json root = {{"fields", {{"first", Links::To("A")}, {"list", Json::array({Links::To("C"), Links::To("B")})}}}};
  links.Resolve(root);
  EXPECT_EQ(a["id"], 10);
  EXPECT_EQ(b["id"], 20);
  EXPECT_EQ(c["id"], 21);
  EXPECT_EQ(root.dump(), R"({"fields":{"first":10,"list":[21,20]}})");
}

TEST(ModelLinks, AWrongNameOrIdIsAnError) {
  struct Case {
    const char* what;
    std::function<void()> run;
    const char* message;
  } cases[] = {
      {"a reference to no object",
       [] {
         Links links;
         Json o, root = {{"ref", Links::To("Barel")}};
         links.Name(o, "Barrel");
         links.Resolve(root);
       },
       "a field points at 'Barel', which no object is"},
      {"one name twice",
       [] {
         Links links;
         Json a, b;
         links.Name(a, "Wheel");
         links.Name(b, "Wheel");
       },
       "two objects are named 'Wheel'"},
      {"an id already given",
       [] {
         Links links(10);
         Json a, b;
         links.Name(a, "A", 14);
         links.Name(b, "B", 12);
       },
       "'B' would take id 12, which is already given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THAT(testing_support::ErrorOf(c.run), testing::HasSubstr(c.message));
  }
}

}  // namespace
