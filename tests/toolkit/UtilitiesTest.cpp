#include "toolkit/services/Utilities.h"

#include "engine/core/Error.h"
#include "engine/core/Transform.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using Brassworks::Utilities::IFindable;
using Brassworks::Utilities::Utilities;
using engine::Vector3;

namespace {

struct Point : IFindable {
  Point(Vector3 p, int prio = 0) : pos(p), prio(prio) {}
  Vector3 Position() const override { return pos; }
  void SetPosition(const Vector3& p) override { pos = p; }
  int Priority() const override { return prio; }
  Vector3 pos;
  int prio;
};

TEST(UtilitiesEquation, TableOfEquations) {
  struct Case {
    const char* equation;
    std::vector<std::string> prms;
    bool holds;
  };
  const Case cases[] = {
      {"{0}+{1}=5", {"2", "3"}, true},
      {"{0}*{1}=12", {"3", "5"}, false},
      {"{0}*{1}=15", {"3", "5"}, true},
      {"{0} - {1} = 4", {"10", "6"}, true},
      {"{1}-{0}=4", {"6", "10"}, true},                 // placeholders by number, not by order
      {"2+3*4=14", {}, true},                           // * before +
      {"(2+3)*4=20", {}, true},
      {"10-4-3=3", {}, true},                           // left to right
      {"12/4/3=1", {}, true},
      {"7/2=3", {}, false},                              // 3.5 is not the digits 3
      {"{0}/{1}=2", {"5", "2.5"}, true},                 // decimal parameters
      {"{0}-{1}=0", {"2", "2"}, true},
      {"{0}*{1}=0", {"-1", "0"}, true},                  // negative zero reads as 0
      {"{0}-{1}=2", {"1", "3"}, false},                  // -2: the expected token has no sign
      {"{0}+{1}=1", {"-2", "3"}, true},                  // unary minus from a parameter
      {"{0}*{1}=6", {"-2", "-3"}, true},
      {"{0}*{0}=100000000", {"10000"}, true},            // no exponent in large whole numbers
      {"-{0}=3", {"-3"}, true},                          // a minus before a negative parameter
      {"2*-{0}=6", {"-3"}, true},
      {"{0}--{1}=5", {"2", "3"}, true},                  // binary minus, then a unary one
      {"{0}-{1}=5", {"2", "-3"}, true},                  // binary minus, then the parameter's own
      {"-{0}=3", {"3"}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utilities::IsSuccessEquation(c.equation, c.prms), c.holds) << c.equation;
}

TEST(UtilitiesEquation, MalformedOrIncompleteEquationsThrow) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"({0}+{1}=5", {"2", "3"}},   // unbalanced parenthesis
      {"{0}+=5", {"2"}},            // operator without operand
      {"{0}+{2}=5", {"2", "3"}},    // placeholder beyond the parameters
      {"5", {}},                    // fewer than two tokens
      {"", {}},
      {"=5", {}},                   // nothing left to evaluate
      {"{0}+1=3", {"2,0"}},         // a parameter that is not a number
  };
  for (const auto& [eq, prms] : cases) EXPECT_THROW(Utilities::IsSuccessEquation(eq, prms), engine::Error) << eq;
}

TEST(UtilitiesEquation, ParseEquationTokens) {
  EXPECT_EQ(Utilities::ParseEquation("1,5 + 2"), (std::vector<std::string>{"1", "5", "+", "2"}));
  EXPECT_EQ(Utilities::ParseEquation("({12}*3)-x=7"),
            (std::vector<std::string>{"(", "{12}", "*", "3", ")", "-", "=", "7"}));
  // Braces that make no placeholder are skipped and their digits are a number.
  EXPECT_EQ(Utilities::ParseEquation("{}{1{a}2}{{3}}"), (std::vector<std::string>{"1", "2", "{3}"}));
}

TEST(UtilitiesEquation, LongInputsAreScannedWithoutRecursion) {
  // About 26 000 digits used to overflow the stack; a megabyte is one token now.
  const std::string digits(1 << 20, '7');
  const auto tokens = Utilities::ParseEquation(digits + "=7");
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0].size(), digits.size());
  // The evaluator refuses an expression that long: an error with a short message, no crash.
  try {
    Utilities::IsSuccessEquation(digits + "=7", {});
    ADD_FAILURE() << "accepted";
  } catch (const engine::Error& e) {
    EXPECT_LT(std::string(e.what()).size(), 400u);
  }
  std::string sums;
  for (int i = 0; i < 1000; ++i) sums += "{0}+";
  EXPECT_TRUE(Utilities::IsSuccessEquation(sums + "0=1000", {"1"}));
}

TEST(UtilitiesEquation, TryDoEquation) {
  float r = 0;
  EXPECT_TRUE(Utilities::TryDoEquation("1,5 + 2", r));
  EXPECT_FLOAT_EQ(r, 3.5f);
  EXPECT_TRUE(Utilities::TryDoEquation("-(2 + 3) * .5", r));
  EXPECT_FLOAT_EQ(r, -2.5f);
  EXPECT_TRUE(Utilities::TryDoEquation("1/3", r));
  EXPECT_FLOAT_EQ(r, 1.0f / 3.0f);
  for (const char* bad : {"(1+2", "1+", "2*)", "", "1 2", "2^3", "sin(1)", "1?2:3", "1.2.3", "-", "2*-", "--"})
    EXPECT_THROW(Utilities::TryDoEquation(bad, r), engine::Error) << bad;
  // Signs in a row in front of an operand, as an arithmetic evaluator reads them.
  const std::pair<const char*, float> signs[] = {{"--3", 3}, {"2*--3", 6}, {"2---3", -1}, {"- -(1+1)", 2},
                                                 {"-+3", -3}, {"+-3", -3}, {"2--3", 5}, {"(-3)--3", 0}};
  for (const auto& [text, value] : signs) {
    EXPECT_TRUE(Utilities::TryDoEquation(text, r)) << text;
    EXPECT_FLOAT_EQ(r, value) << text;
  }
  EXPECT_EQ(Utilities::NumberText(-42), "-42");
  EXPECT_EQ(Utilities::NumberText(1e20), "100000000000000000000");
  EXPECT_EQ(Utilities::NumberText(0.25), "0.25");
}

TEST(UtilitiesGeometry, ShapeTests) {
  // Quad corners seen from above: top is +z.
  const Vector3 tl(0, 0, 2), tr(2, 0, 2), bl(0, 0, 0), br(2, 0, 0);
  EXPECT_TRUE(Utilities::IsPointInQuad(tl, tr, bl, br, {1, 5, 1}));
  EXPECT_FALSE(Utilities::IsPointInQuad(tl, tr, bl, br, {0, 0, 1}));  // on the left edge
  EXPECT_FALSE(Utilities::IsPointInQuad(tl, tr, bl, br, {1, 0, 2}));  // on the top edge
  EXPECT_FALSE(Utilities::IsPointInQuad(tl, tr, bl, br, {3, 0, 1}));

  EXPECT_TRUE(Utilities::IsPointInCircle({0, 0, 0}, 1, 2, {1, 9, 0}));   // at min radius, y ignored
  EXPECT_TRUE(Utilities::IsPointInCircle({0, 0, 0}, 1, 2, {0, 0, 2}));   // at max radius
  EXPECT_FALSE(Utilities::IsPointInCircle({0, 0, 0}, 1, 2, {0.5f, 0, 0}));
  EXPECT_FALSE(Utilities::IsPointInCircle({0, 0, 0}, 1, 2, {2.1f, 0, 0}));

  const Vector3 a(0, 0, 0), b(1, 0, 0), c(0, 0, 1);
  EXPECT_TRUE(Utilities::IsPointInTriangle({0.2f, 0, 0.2f}, a, b, c));
  EXPECT_TRUE(Utilities::IsPointInTriangle(a, a, b, c));                  // a corner on the a side counts
  EXPECT_FALSE(Utilities::IsPointInTriangle({0.5f, 0, 0.5f}, a, b, c));   // on the edge b-c
  EXPECT_FALSE(Utilities::IsPointInTriangle({0.8f, 0, 0.8f}, a, b, c));
  EXPECT_FALSE(Utilities::IsPointInTriangle({0.5f, 0, 0}, a, b, {2, 0, 0}));  // degenerate

  EXPECT_EQ(Utilities::GetPositionBetweenTwoPoints({0, 0, 0}, {2, 0, 0}, {5, 3, 1}), Vector3(5, 0, 0));
  EXPECT_EQ(Utilities::GetPositionBetweenTwoPoints({1, 1, 1}, {1, 1, 1}, {5, 3, 1}), Vector3(1, 1, 1));
  EXPECT_EQ(Utilities::Clamp({5, -5, 0.5f}, {1, 1, 1}, {-1, -1, -1}), Vector3(1, -1, 0.5f));

  EXPECT_FLOAT_EQ(Utilities::GetDistance2D(Vector3(0, 7, 0), Vector3(3, -2, 4)), 5.0f);
  EXPECT_TRUE(Utilities::IsDistanceLess({0, 0, 0}, {0, 3, 4}, 5, true));
  EXPECT_FALSE(Utilities::IsDistanceLess({0, 0, 0}, {0, 3, 4}, 5, false));
  EXPECT_TRUE(Utilities::IsDistanceLess2D({0, 0, 0}, {0, 30, 4}, 5, false));
}

TEST(UtilitiesSearch, NearestAndRange) {
  Point at0({0, 0, 0}), near({1, 0, 0}), far({3, 0, 0}), high({0, 10, 2});
  const std::vector<Point*> list{&at0, &near, &far, &high};
  const Vector3 o(0, 0, 0);

  EXPECT_EQ(Utilities::GetNearestObject(o, list, 0, 100, false, false), &at0);  // d = min accepted
  EXPECT_EQ(Utilities::GetNearestObject(o, list, 0.5f, 100, false, false), &near);
  EXPECT_EQ(Utilities::GetNearestObject(o, list, 1.5f, 2.5f, false, true), &high);  // 2 in x-z
  EXPECT_EQ(Utilities::GetNearestObject(o, list, 1.5f, 2.5f, false, false), nullptr);
  EXPECT_EQ(Utilities::GetNearestObject(o, std::vector<Point*>{}, 0, 100, false, false), nullptr);
  EXPECT_EQ(Utilities::GetNearestObject(at0, list, false, 0, 100, false, false), &near);  // never main
  EXPECT_EQ(Utilities::GetNearestObject(at0, list, true, 0, 100, false, false), &at0);

  Point twin({1, 0, 0});
  EXPECT_EQ(Utilities::GetNearestObject(o, std::vector<Point*>{&near, &twin}, 0, 9, false, false), &twin);

  // With priorities the scan depends on order: a nearer lower-priority element is skipped,
  // and a farther higher-priority one is beyond the shrunken limit.
  Point vip({2, 0, 0}, 5), pawn({1, 0, 0}, 1), farVip({4, 0, 0}, 9);
  EXPECT_EQ(Utilities::GetNearestObject(o, std::vector<Point*>{&vip, &pawn, &farVip}, 0, 9, true, false), &vip);
  EXPECT_EQ(Utilities::GetNearestObject(o, std::vector<Point*>{&vip, &pawn, &farVip}, 0, 9, false, false), &pawn);

  // Range: min < d <= max.
  EXPECT_EQ(Utilities::GetObjectsAtRange(o, list, 0, 3, false), (std::vector<Point*>{&near, &far}));
  EXPECT_EQ(Utilities::GetObjectsAtRange(o, list, 1, 10.5f, false), (std::vector<Point*>{&far, &high}));
  EXPECT_EQ(Utilities::GetObjectsAtRange(near, list, false, 0, 2, false), (std::vector<Point*>{&at0, &far}));
}

TEST(UtilitiesRandom, PicksAndPositions) {
  engine::Random::SetSeed(7);
  std::vector<int> v(20);
  std::iota(v.begin(), v.end(), 0);
  auto shuffled = v;
  Utilities::Shuffle(shuffled);
  EXPECT_NE(shuffled, v);
  EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), v.begin()));

  std::vector<int> one{4}, none;
  Utilities::Shuffle(one);
  Utilities::Shuffle(none);
  EXPECT_EQ(one, std::vector<int>{4});

  const auto all = Utilities::GetRandomList(v, 50);
  EXPECT_TRUE(std::is_permutation(all.begin(), all.end(), v.begin()));
  EXPECT_TRUE(Utilities::GetRandomList(v, 0).empty());
  EXPECT_TRUE(Utilities::GetRandomList(v, -3).empty());
  auto three = Utilities::GetRandomList(v, 3);
  ASSERT_EQ(three.size(), 3u);
  std::sort(three.begin(), three.end());
  EXPECT_EQ(std::unique(three.begin(), three.end()), three.end());
  EXPECT_EQ(v[0], 0);  // input untouched

  for (int i = 0; i < 200; ++i) {
    const auto q = Utilities::GetRandomPositionAtQuad({4, 2});
    EXPECT_LE(std::abs(q.x), 2.0f);
    EXPECT_LE(std::abs(q.y), 1.0f);
    const Vector3 c(5, 3, -1);
    const Vector3 p = Utilities::GetRandomPositionAtCircle(c, 1, 2);
    EXPECT_EQ(p.y, 3.0f);
    EXPECT_LE(Utilities::GetDistance2D(p, c), 2.0f + 1e-5f);
  }
}

class UtilitiesScene : public testing_support::EngineTest {};

TEST_F(UtilitiesScene, GridLayoutKeepsHeightsAndAnchor) {
  std::vector<engine::Transform*> ts;
  for (int i = 0; i < 5; ++i) {
    auto& o = Make("cell" + std::to_string(i));
    o.GetTransform().SetPosition({10.0f + i, static_cast<float>(i), 20.0f - i});
    ts.push_back(&o.GetTransform());
  }
  Utilities::SetSortPositions(ts, 2, 1.0f);
  EXPECT_EQ(ts[0]->Position(), Vector3(10, 0, 20));
  EXPECT_EQ(ts[1]->Position(), Vector3(11, 1, 20));
  EXPECT_EQ(ts[2]->Position(), Vector3(10, 2, 21));
  EXPECT_EQ(ts[3]->Position(), Vector3(11, 3, 21));
  EXPECT_EQ(ts[4]->Position(), Vector3(14, 4, 16));  // beyond n*n: untouched
  EXPECT_THROW(Utilities::SetSortPositions(ts, 3, 1.0f), engine::Error);

  auto& a = Make("a");
  auto& b = Make("b");
  b.SetActive(false);
  Utilities::SetActive({&a, &b}, true);
  EXPECT_TRUE(a.ActiveSelf() && b.ActiveSelf());
}

}  // namespace
