// The contact sheet: pictures shrunk by the mean of each square, in rows left to right with a
// gap round each; pictures of another size or none at all are refused with what is wrong.

#include "engine/core/Error.h"
#include "tests/support/TestSupport.h"
#include "tools/author/ContactSheet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Color;
using engine::Texture;

// A picture of one colour with its top-left pixel white (to show where its corner lands).
Texture Marked(int w, int h, const Color& c) {
  Texture t(w, h, c);
  t.SetPixel(0, 0, Color::White());
  return t;
}

bool Near(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
}

TEST(ContactSheet, PicturesShrinkIntoRowsLeftToRightWithAGapRoundEach) {
  const Color colours[] = {Color::Red(), Color::Green(), Color::Blue()};
  const std::vector<Texture> pictures = {Marked(8, 6, colours[0]), Marked(8, 6, colours[1]), Marked(8, 6, colours[2])};
  const Texture sheet = author::ContactSheet(pictures, {2, 2, 1, 0});
  // Two columns of 4 x 3 tiles, two rows, a pixel round each.
  ASSERT_EQ(sheet.Width(), 2 * (4 + 1) + 1);
  ASSERT_EQ(sheet.Height(), 2 * (3 + 1) + 1);
  const int at[3][2] = {{1, 1}, {6, 1}, {1, 5}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto [x, y] = at[i];
    // The white corner pixel shares its 2 x 2 square with three of the picture's own colour.
    const Color c = colours[i];
    EXPECT_TRUE(Near(sheet.GetPixel(x, y), Color((1 + 3 * c.r) / 4, (1 + 3 * c.g) / 4, (1 + 3 * c.b) / 4)));
    EXPECT_TRUE(Near(sheet.GetPixel(x + 3, y + 2), c));
    EXPECT_FALSE(Near(sheet.GetPixel(x - 1, y), c)) << "the gap";
  }
  EXPECT_FALSE(Near(sheet.GetPixel(7, 6), Color::Red()) || Near(sheet.GetPixel(7, 6), Color::Green()) ||
               Near(sheet.GetPixel(7, 6), Color::Blue()))
      << "the empty fourth place";
}

TEST(ContactSheet, RowsCutFromTheTopAreLeftOut) {
  Texture p(4, 6, Color::Blue());
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 2; ++y) p.SetPixel(x, y, Color::Red());  // a title band
  const Texture sheet = author::ContactSheet(std::vector<Texture>{p}, {1, 2, 0, 2});
  ASSERT_EQ(sheet.Width(), 2);
  ASSERT_EQ(sheet.Height(), 2);
  for (int y = 0; y < 2; ++y) EXPECT_TRUE(Near(sheet.GetPixel(0, y), Color::Blue())) << y;
}

TEST(ContactSheet, AnotherSizeNoPicturesOrAnUnreadableFileIsNamed) {
  const Color c = Color::Red();
  const std::vector<Texture> mixed = {Marked(8, 6, c), Marked(8, 6, c), Marked(6, 8, c)};
  struct Case {
    std::function<void()> make;
    const char* message;
  } cases[] = {
      {[&] { author::ContactSheet(mixed, {}); }, "picture 3 is 6 x 8, the first 8 x 6"},
      {[] { author::ContactSheet(std::vector<Texture>{}, {}); }, "needs at least one picture"},
      {[] { author::ContactSheet(std::vector<std::filesystem::path>{"/nonexistent/shot.png"}, {}); }, "/nonexistent/shot.png"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    try {
      k.make();
      ADD_FAILURE() << "no error";
    } catch (const engine::Error& e) {
      EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
