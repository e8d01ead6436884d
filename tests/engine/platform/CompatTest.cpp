#include "engine/platform/Compat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The web build reads floats through FromCharsByStrtof; natively std::from_chars is the reference.
TEST(Compat, FromCharsByStrtofKeepsTheFromCharsContract) {
  const char* cases[] = {"0",     "1.5",    "-2.25", "3e2",   "1e-3",  ".5",    "5.",     "-0",
                         "12abc", "1.5.5",  "  1",   "+1",    "-",     "",      "abc",    "0x1A",
                         "-0x10", "1e",     "1e+",   "inf",   "-nan",  "1e40",  "-1e40",  "1e-50",
                         "--1",   "- 1",    "7,5",   "3.4028235e38", "1e-40"};
  for (const char* text : cases) {
    SCOPED_TRACE(std::string("'") + text + "'");
    const char* last = text + std::strlen(text);
    float expected = 42.0f, got = 42.0f;
    const auto want = std::from_chars(text, last, expected);
    const auto have = engine::FromCharsByStrtof(text, last, got);
    EXPECT_EQ(have.ec, want.ec);
    EXPECT_EQ(have.ptr - text, want.ptr - text);
    if (std::isnan(expected))
      EXPECT_TRUE(std::isnan(got));
    else
      EXPECT_EQ(got, expected);  // also: left alone (42) on an error
  }
}

TEST(Compat, FromCharsReadsOnlyTheGivenRange) {
  const char text[] = "12.5678";
  float v = 0;
  const auto r = engine::FromCharsByStrtof(text, text + 4, v);  // "12.5"
  EXPECT_EQ(r.ec, std::errc());
  EXPECT_EQ(r.ptr, text + 4);
  EXPECT_EQ(v, 12.5f);
}

}  // namespace
