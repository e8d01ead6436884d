// The one rasteriser behind every picture the tools draw: a shape is a function from a point of the
// picture (x to the right, y down, in pixels) to a colour, sampled 4 x 4 per pixel for smooth edges.
// The samples are averaged with their alpha as weight, so an edge fades to transparency without a
// dark fringe. The output is the same on every run.
#pragma once

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <functional>
#include <vector>

namespace pictures {

using engine::Color;
inline constexpr double kPi = std::numbers::pi;
inline const Color kNone(0, 0, 0, 0);

using Shade = std::function<Color(double x, double y)>;

inline engine::Texture Draw(int w, int h, const Shade& shade) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const Color c = shade(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      const auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
      p[0] = byte(a > 0 ? r / a : 0);
      p[1] = byte(a > 0 ? g / a : 0);
      p[2] = byte(a > 0 ? b / a : 0);
      p[3] = byte(a / 16.0);
    }
  return engine::Texture(w, h, std::move(rgba));
}

inline engine::Texture Draw(int size, const Shade& shade) { return Draw(size, size, shade); }

// Distance from p to the segment ab.
inline double Segment(double px, double py, double ax, double ay, double bx, double by) {
  const double vx = bx - ax, vy = by - ay;
  const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  return std::hypot(px - ax - t * vx, py - ay - t * vy);
}

// Signed distance to a box of half size (hx, hy) about (cx, cy) with corners rounded by r.
inline double RoundBox(double px, double py, double cx, double cy, double hx, double hy, double r) {
  const double qx = std::abs(px - cx) - hx + r, qy = std::abs(py - cy) - hy + r;
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

// `top` laid over `under` (straight alpha).
inline Color Over(Color top, Color under) {
  const float a = top.a + under.a * (1 - top.a);
  if (a <= 0) return kNone;
  const auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
  return Color(mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a);
}

}  // namespace pictures
