// The tutorial's hint pictures: the turning arrows (clockwise, counter-clockwise), the tap mark and
// the pointing hand that acts the gestures out.

#include "tools/pictures/Pictures.h"
#include "tools/pictures/Raster.h"

namespace pictures {

namespace {

const Color kFill(1.0f, 0.84f, 0.22f);
const Color kRim(0.16f, 0.12f, 0.08f);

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

}  // namespace

std::vector<Picture> HintPictures() {
  std::vector<Picture> out;
  out.push_back({"tutorial/turn_clockwise.png", TurnArrow(256, false)});
  out.push_back({"tutorial/turn_counterclockwise.png", TurnArrow(256, true)});
  out.push_back({"tutorial/tap.png", TapMark(192)});
  out.push_back({"tutorial/hand.png", PointingHand(256)});
  return out;
}

}  // namespace pictures
