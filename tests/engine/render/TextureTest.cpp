/*
 * Checks textures in memory and through PNG data, both as bytes and as files, and the texture
 * coordinates of a sprite. The round trips start from one small uneven picture and compare raw
 * pixels afterwards. The failure cases expect either a false return with the target untouched or
 * an Error that names its source.
 */
#include "engine/core/Error.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;

namespace {
// Width and height differ and the three coloured pixels are all unlike, so a flipped row, a
// swapped axis or a mixed-up channel shows in a comparison. The half-transparent green also
// catches lost alpha.
Texture Checker() {
  Texture t(3, 2, Color::Clear());
  t.SetPixel(0, 0, Color(1, 0, 0, 1));
  t.SetPixel(1, 0, Color(0, 1, 0, 0.5f));
  t.SetPixel(2, 1, Color(0, 0, 1, 1));
  return t;
}
}  // namespace

TEST(Texture, PngRoundTripKeepsSizeAndEveryPixel) {
  const Texture a = Checker();
  const auto png = a.EncodeToPng();
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');  // PNG signature
  // Decoding into a texture of another size takes the image's size.
  Texture b(2, 2, Color::White());
  ASSERT_TRUE(b.LoadImage(png));
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Height(), 2);
  EXPECT_EQ(b.Pixels(), a.Pixels());
  EXPECT_EQ(b.GetPixel(0, 0), Color(1, 0, 0, 1));  // top-left stays top-left
}

TEST(Texture, BadBytesLeaveTheTextureAsItWasAndErrorsNameTheSource) {
  Texture t(2, 2, Color::White());
  const std::vector<std::uint8_t> junk = {1, 2, 3, 4, 5};
  EXPECT_FALSE(t.LoadImage(junk));
  EXPECT_FALSE(t.LoadImage({}));
  EXPECT_EQ(t.Width(), 2);
  EXPECT_EQ(t.GetPixel(1, 1), Color::White());
  try {
    Texture::FromPng(junk, "profile.png");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("profile.png"), std::string::npos);
  }
  testing_support::TempDir dir;
  const auto missing = dir.Path() / "missing.png";
  try {
    Texture::LoadFile(missing);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("missing.png"), std::string::npos);
  }
  // A 2 x 2 picture with four bytes per pixel needs 16 bytes, so 15 is one short.
  EXPECT_THROW(Texture(2, 2, std::vector<std::uint8_t>(15)), Error);
}

TEST(Texture, FileRoundTrip) {
  testing_support::TempDir dir;
  const auto file = dir.Path() / "pic.png";
  Checker().SavePng(file);
  const Texture back = Texture::LoadFile(file);
  EXPECT_EQ(back.Pixels(), Checker().Pixels());
  // Saving does not create the missing parent folder; it throws.
  EXPECT_THROW(Checker().SavePng(dir.Path() / "no-such-dir" / "x.png"), Error);
}

// A copy carries the pixels and settings; a texture assigned to moves to a new version, so a
// renderer that uploaded it before uploads the new pixels.
TEST(Texture, CopiesCarryPixelsAndSettingsAndAssignmentIsANewVersion) {
  Texture original = Checker();
  original.SetSmooth(false);
  const Texture copy(original);
  EXPECT_EQ(copy.Pixels(), original.Pixels());
  EXPECT_EQ(copy.Width(), original.Width());
  EXPECT_FALSE(copy.Smooth());
  Texture target(1, 1, Color::White());
  // Compared for inequality further down, since a renderer needs only to notice that the version
  // changed.
  const auto before = target.Version();
  target = original;
  EXPECT_EQ(target.Pixels(), original.Pixels());
  EXPECT_FALSE(target.Smooth());
  EXPECT_NE(target.Version(), before);
}

TEST(Sprite, UvRectIsTheSpriteRectInTextureUnits) {
  auto tex = std::make_shared<Texture>(200, 100);
  const Sprite whole(tex);
  EXPECT_EQ(whole.UvRect(), (Rect{0, 0, 1, 1}));
  const Sprite part(tex, Rect{50, 25, 100, 50});
  // 50/200 and 25/100 give 0.25; 100/200 and 50/100 give 0.5.
  EXPECT_EQ(part.UvRect(), (Rect{0.25f, 0.25f, 0.5f, 0.5f}));
}
