// Draws the interface's pictures and writes them as PNG files:
//   salvo-picturegen DIR           writes the switch backgrounds and knobs, the spinner frames and
//                                  the zoom button's two magnifiers
//   salvo-picturegen --check DIR   exits 1 unless the files in DIR are what it would write
// Shapes are sampled 4 x 4 per pixel for smooth edges; the output is the same on every run.

#include "engine/render/Texture.h"
#include "tools/PictureFiles.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Color;
constexpr double kPi = 3.14159265358979323846;

// A picture whose pixels are `inside(x, y)` coverage of `color` over transparency.
engine::Texture Draw(int w, int h, const std::function<Color(double x, double y)>& shade) {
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

Color Inside(bool in, Color c) { return in ? c : Color(0, 0, 0, 0); }

// A pill: a rectangle with fully rounded ends.
engine::Texture Pill(int w, int h, Color c) {
  const double r = h / 2.0;
  return Draw(w, h, [=](double x, double y) {
    const double cx = std::clamp(x, r, w - r);
    return Inside(std::hypot(x - cx, y - r) <= r, c);
  });
}

engine::Texture Disc(int size, Color c, Color rim) {
  const double r = size / 2.0;
  return Draw(size, size, [=](double x, double y) {
    const double d = std::hypot(x - r, y - r);
    if (d > r) return Color(0, 0, 0, 0);
    return d > r - 3 ? rim : c;
  });
}

// A ring of eight dots, dot `frame` bright and the ones behind it fading.
engine::Texture Spinner(int size, int frame) {
  const double c = size / 2.0, ringR = size * 0.36, dotR = size * 0.1;
  return Draw(size, size, [=](double x, double y) {
    for (int i = 0; i < 8; ++i) {
      const double ang = kPi / 2 - i * kPi / 4;
      const double dx = x - (c + ringR * std::cos(ang)), dy = y - (c - ringR * std::sin(ang));
      if (std::hypot(dx, dy) <= dotR) {
        const int behind = (frame - i + 8) % 8;
        const double k = 1.0 - behind / 8.0;
        return Color(static_cast<float>(1.0), static_cast<float>(0.55 + 0.4 * k), static_cast<float>(0.1),
                     static_cast<float>(0.25 + 0.75 * k));
      }
    }
    return Color(0, 0, 0, 0);
  });
}

// A magnifying glass, white with a dark rim, a plus (zoom in) or a minus (zoom out) in its lens.
engine::Texture Magnifier(int size, bool plus) {
  const double s = size, cx = s * 0.42, cy = s * 0.42, lens = s * 0.27, ring = s * 0.075, rim = s * 0.03;
  const double hx0 = cx + (lens + ring * 0.5) * 0.7071, hy0 = cy + (lens + ring * 0.5) * 0.7071;
  const double hx1 = s * 0.86, hy1 = s * 0.86, handle = s * 0.075;
  const auto segment = [](double px, double py, double ax, double ay, double bx, double by) {
    const double vx = bx - ax, vy = by - ay;
    const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(px - ax - t * vx, py - ay - t * vy);
  };
  // Signed distance to the white parts: the ring, the handle and the sign in the lens.
  const auto shape = [=](double x, double y) {
    double d = std::abs(std::hypot(x - cx, y - cy) - lens) - ring * 0.5;
    d = std::min(d, segment(x, y, hx0, hy0, hx1, hy1) - handle);
    const double arm = lens * 0.55, bar = s * 0.035;
    d = std::min(d, std::max(std::abs(x - cx) - arm, std::abs(y - cy) - bar));
    if (plus) d = std::min(d, std::max(std::abs(y - cy) - arm, std::abs(x - cx) - bar));
    return d;
  };
  return Draw(size, size, [=](double x, double y) {
    const double d = shape(x, y);
    if (d <= 0) return Color(1, 1, 1);
    if (d <= rim) return Color(0.1f, 0.12f, 0.16f);
    if (std::hypot(x - cx, y - cy) < lens - ring * 0.5) return Color(0.55f, 0.78f, 0.95f, 0.35f);  // the glass
    return Color(0, 0, 0, 0);
  });
}

using tools::Picture;

std::vector<Picture> All() {
  std::vector<Picture> out;
  out.push_back({"switch_back_on.png", Pill(160, 64, Color(0.30f, 0.78f, 0.36f))});
  out.push_back({"switch_back_off.png", Pill(160, 64, Color(0.42f, 0.42f, 0.47f))});
  out.push_back({"switch_knob_on.png", Disc(56, Color(1, 1, 1), Color(0.85f, 0.95f, 0.85f))});
  out.push_back({"switch_knob_off.png", Disc(56, Color(0.80f, 0.80f, 0.82f), Color(0.6f, 0.6f, 0.62f))});
  for (int i = 0; i < 8; ++i) out.push_back({"spinner_" + std::to_string(i) + ".png", Spinner(96, i)});
  out.push_back({"zoom_in.png", Magnifier(128, true)});
  out.push_back({"zoom_out.png", Magnifier(128, false)});
  return out;
}

}  // namespace

int main(int argc, char** argv) { return tools::RunPictureGenerator("salvo-picturegen", argc, argv, All); }
