#include "engine/platform/Compat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

// The web build writes floats through ToCharsScientificBySnprintf: the same text as
// std::to_chars's shortest scientific form, for chosen values and a sweep across the range.
TEST(Compat, ToCharsScientificBySnprintfWritesWhatToCharsWrites) {
  std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.5f, 0.1f, 57.5f, 1.25f, 1.35f, 100.0f, 1e-8f, 3.4028235e38f,
                               1.17549435e-38f, 1e-45f, 16777216.0f, 16777217.0f, 0.3f, -0.3f, 123456.789f};
  std::uint32_t bits = 12345;
  for (int i = 0; i < 20000; ++i) {  // every exponent and many mantissas, no NaN or infinity
    bits = bits * 1664525u + 1013904223u;
    float f;
    const std::uint32_t b = bits & 0xff7fffffu;  // exponent below 255
    std::memcpy(&f, &b, sizeof f);
    values.push_back(f);
  }
  for (float v : values) {
    char want[64], have[64];
    const auto w = std::to_chars(want, want + sizeof want, v, std::chars_format::scientific);
    const auto h = engine::ToCharsScientificBySnprintf(have, have + sizeof have, v);
    ASSERT_EQ(h.ec, std::errc());
    std::uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    ASSERT_EQ(std::string(have, h.ptr), std::string(want, w.ptr)) << "bits of the float: " << std::hex << b;
  }
}

TEST(Compat, ToCharsScientificBySnprintfReportsTooSmallABuffer) {
  char buf[4];
  const auto r = engine::ToCharsScientificBySnprintf(buf, buf + sizeof buf, 1.25f);  // "1.25e+00"
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, buf + sizeof buf);
}

}  // namespace
