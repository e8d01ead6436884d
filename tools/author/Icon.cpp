/*
 * Paints the icon from formulas: Shade layers shapes back to front at one point, and DrawIcon
 * averages 16 such points per pixel into 8-bit RGBA. Shapes are given in fractions of the picture,
 * so it looks alike at any size.
 */
#include "tools/author/Icon.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace author {

namespace {

struct Rgba {
  double r, g, b, a;
};

// Colours are not premultiplied, so each is weighted by its alpha and the sum divided by the
// resulting alpha. A fully transparent result returns early to avoid dividing by zero.
Rgba Over(Rgba top, Rgba under) {
  const double a = top.a + under.a * (1 - top.a);
  if (a <= 0) return {0, 0, 0, 0};
  return {(top.r * top.a + under.r * under.a * (1 - top.a)) / a, (top.g * top.a + under.g * under.a * (1 - top.a)) / a,
          (top.b * top.a + under.b * under.a * (1 - top.a)) / a, a};
}

// The picture at (x, y) in 0..1, y down.
Rgba Shade(double x, double y) {
  constexpr double kPi = 3.14159265358979323846;
  // Rounded square.
  const double r = 0.18;
  // Clamping gives the nearest point of the inner square, so only corners are cut: (0, 0) is about
  // 0.255 from (0.18, 0.18) and falls outside, while (0.5, 0) is just 0.18 away and stays.
  const double cx = std::clamp(x, r, 1 - r), cy = std::clamp(y, r, 1 - r);
  if (std::hypot(x - cx, y - cy) > r) return {0, 0, 0, 0};
  Rgba c{0.36 + 0.3 * y, 0.6 + 0.2 * y, 0.92, 1};  // sky
  // Burst: an orange star with a yellow core, top right.
  const double bx = x - 0.72, by = y - 0.3;
  const double br = std::hypot(bx, by), ba = std::atan2(by, bx);
  // The radius swings between 0.08 and 0.18 eight times per turn, so the core below just touches
  // the notches.
  const double star = 0.13 + 0.05 * std::cos(8 * ba);
  if (br < star) c = Over({1.0, 0.55, 0.15, 1}, c);
  if (br < 0.08) c = Over({1.0, 0.9, 0.35, 1}, c);
  // Hill.
  if (y > 0.72 - 0.08 * std::cos((x - 0.3) * kPi)) c = Over({0.38, 0.62, 0.3, 1}, c);
  // Barrel: a thick bar from the wheel towards the burst.
  const double ux = 0.72 - 0.34, uy = 0.3 - 0.62, len = std::hypot(ux, uy);
  const double px = x - 0.34, py = y - 0.62;
  // Distance along the barrel's axis by dot product, and away from it by cross product.
  const double along = (px * ux + py * uy) / len, across = std::abs(px * uy - py * ux) / len;
  // The half-width grows from 0.045 to 0.06 at 0.2 along, forming the muzzle.
  if (along > -0.05 && along < 0.26 && across < 0.045 + 0.015 * (along < 0.2 ? 0 : 1)) c = Over({0.2, 0.22, 0.25, 1}, c);
  // Wheel with a hub.
  const double wr = std::hypot(x - 0.34, y - 0.66);
  if (wr < 0.12) c = Over({0.45, 0.28, 0.15, 1}, c);
  if (wr < 0.085) c = Over({0.6, 0.4, 0.22, 1}, c);
  if (wr < 0.03) c = Over({0.2, 0.2, 0.2, 1}, c);
  return c;
}

}  // namespace

engine::Texture DrawIcon(int size) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int s = 0; s < 16; ++s) {
        // Samples sit at the centres of a 4 by 4 grid: s = 5 is column 1, row 1, at 0.375 of the
        // pixel both ways.
        const Rgba c = Shade((x + (s % 4 + 0.5) / 4) / size, (y + (s / 4 + 0.5) / 4) / size);
        r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
      }
      auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      // Colour is divided by the summed alpha but alpha by the sample count, so edges fade without
      // darkening: 8 opaque samples of 16 keep their full colour with alpha 128.
      p[0] = byte(a > 0 ? r / a : 0), p[1] = byte(a > 0 ? g / a : 0), p[2] = byte(a > 0 ? b / a : 0), p[3] = byte(a / 16);
    }
  return engine::Texture(size, size, std::move(rgba));
}

}  // namespace author
