// Draws the tutorial's hint pictures and writes them as PNG files:
//   salvo-hintgen DIR           writes the turning arrows (clockwise, counter-clockwise), the tap mark
//                               and the pointing hand that acts the gestures out
//   salvo-hintgen --check DIR   exits 1 unless the files in DIR are what it would write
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
const Color kFill(1.0f, 0.84f, 0.22f);
const Color kRim(0.16f, 0.12f, 0.08f);
const Color kNone(0, 0, 0, 0);

engine::Texture Draw(int size, const std::function<Color(double x, double y)>& shade) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const Color c = shade(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      const auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
      p[0] = byte(a > 0 ? r / a : 0);
      p[1] = byte(a > 0 ? g / a : 0);
      p[2] = byte(a > 0 ? b / a : 0);
      p[3] = byte(a / 16.0);
    }
  return engine::Texture(size, size, std::move(rgba));
}

// Whether p lies in the triangle abc (either winding).
bool InTriangle(double px, double py, const double a[2], const double b[2], const double c[2]) {
  const auto side = [&](const double u[2], const double v[2]) {
    return (v[0] - u[0]) * (py - u[1]) - (v[1] - u[1]) * (px - u[0]);
  };
  const double d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
  return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

// A three-quarter ring ending in an arrowhead: the way to turn a wheel. In picture rows from the
// top, the arrow runs clockwise; `mirrored` makes it run counter-clockwise.
engine::Texture TurnArrow(int size, bool mirrored) {
  const double c = size / 2.0, radius = size * 0.34, half = size * 0.06;
  const double start = 150 * kPi / 180, sweep = 250 * kPi / 180, end = start + sweep;
  const auto at = [&](double angle, double r, double out[2]) {
    out[0] = c + r * std::cos(angle);
    out[1] = c + r * std::sin(angle);
  };
  const auto shape = [&](double x, double y, double grow) {
    const double d = std::hypot(x - c, y - c);
    double angle = std::atan2(y - c, x - c) - start;
    while (angle < 0) angle += 2 * kPi;
    if (std::abs(d - radius) <= half + grow && angle <= sweep) return true;
    double tip[2], inner[2], outer[2];
    at(end + 0.42 + grow / radius, radius, tip);
    at(end - grow / radius, radius - 2.3 * half - grow, inner);
    at(end - grow / radius, radius + 2.3 * half + grow, outer);
    return InTriangle(x, y, tip, inner, outer);
  };
  return Draw(size, [=](double x, double y) {
    const double sx = mirrored ? size - x : x;
    if (shape(sx, y, 0)) return kFill;
    if (shape(sx, y, size * 0.02)) return kRim;
    return kNone;
  });
}

// A dot in two rings: touch here.
engine::Texture TapMark(int size) {
  const double c = size / 2.0;
  return Draw(size, [=](double x, double y) {
    const double d = std::hypot(x - c, y - c) / size;
    if (d <= 0.12) return kFill;
    if (d <= 0.14) return kRim;
    if (d >= 0.24 && d <= 0.29) return kFill;
    if (d >= 0.22 && d <= 0.31) return kRim;
    if (d >= 0.40 && d <= 0.44) return Color(kFill.r, kFill.g, kFill.b, 0.6f);
    return kNone;
  });
}

double Segment(double px, double py, double ax, double ay, double bx, double by) {
  const double vx = bx - ax, vy = by - ay;
  const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  return std::hypot(px - ax - t * vx, py - ay - t * vy);
}

// Signed distance to a box of half size (hx, hy) about (cx, cy) with corners rounded by r.
double RoundBox(double px, double py, double cx, double cy, double hx, double hy, double r) {
  const double qx = std::abs(px - cx) - hx + r, qy = std::abs(py - cy) - hy + r;
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

// A gloved hand pointing up with its index finger, the way a finger lies on a touch screen: a
// white glove with a dark outline (it reads on sky and on grass), a line between each folded
// finger and a blue cuff. The fingertip is at (0.36, 0.05) of the picture (x from the left,
// y from the top), which is where a hint puts its pivot.
engine::Texture PointingHand(int size) {
  const double k = size / 256.0, line = 7 * k;
  const Color glove(0.99f, 0.98f, 0.95f), shade(0.86f, 0.84f, 0.8f), cuff(0.18f, 0.42f, 0.85f);
  struct Part {
    double ax, ay, bx, by, r;
  };
  // Index finger, then the folded middle, ring and little fingers, then the thumb.
  const Part fingers[] = {{92, 34, 92, 140, 22},  {136, 112, 136, 150, 21}, {175, 122, 175, 156, 19},
                          {208, 136, 208, 162, 16}, {72, 182, 38, 142, 19}};
  const auto finger = [&](int i, double x, double y) {
    const Part& f = fingers[i];
    return Segment(x, y, f.ax * k, f.ay * k, f.bx * k, f.by * k) - f.r * k;
  };
  const auto palm = [&](double x, double y) { return RoundBox(x, y, 144 * k, 180 * k, 72 * k, 46 * k, 30 * k); };
  const auto wrist = [&](double x, double y) { return RoundBox(x, y, 148 * k, 232 * k, 54 * k, 20 * k, 8 * k); };
  return Draw(size, [=](double x, double y) {
    double hand = palm(x, y);
    for (int i = 0; i < 5; ++i) hand = std::min(hand, finger(i, x, y));
    const double all = std::min(hand, wrist(x, y));
    if (all > line) return kNone;
    if (all > 0) return kRim;
    if (wrist(x, y) <= 0) return wrist(x, y) > -line * 0.8 ? kRim : cuff;
    // The folded fingers' tips stand out of the palm: outline each where it lies above the palm.
    for (int i = 1; i < 4; ++i)
      if (std::abs(finger(i, x, y)) < line * 0.45 && y < fingers[i].by * k + 4 * k) return kRim;
    // The index finger's edge down the palm, the thumb's edge across it.
    if (std::abs(finger(0, x, y)) < line * 0.45 && y < 150 * k) return kRim;
    if (std::abs(finger(4, x, y)) < line * 0.45 && palm(x, y) < 0 && x < 96 * k) return kRim;
    // A shade along the palm's lower edge gives the glove some roundness.
    return palm(x, y) > -14 * k && y > 180 * k ? shade : glove;
  });
}

using tools::Picture;

std::vector<Picture> All() {
  std::vector<Picture> out;
  out.push_back({"turn_clockwise.png", TurnArrow(256, false)});
  out.push_back({"turn_counterclockwise.png", TurnArrow(256, true)});
  out.push_back({"tap.png", TapMark(192)});
  out.push_back({"hand.png", PointingHand(256)});
  return out;
}

}  // namespace

int main(int argc, char** argv) { return tools::RunPictureGenerator("salvo-hintgen", argc, argv, All); }
