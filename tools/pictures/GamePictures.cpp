// The game's own pictures: the aiming crosshair (a decal laid on the ground where the shell will
// land), the mark at the flight line's end, the interface demo's dial and the icon of the desktop entry and the web page.

#include "tools/pictures/Pictures.h"
#include "tools/pictures/Raster.h"

namespace pictures {

namespace {

// A red ring with a cross inside it; the gap between them keeps the spot itself visible.
engine::Texture Crosshair(int size) {
  const double c = size / 2.0, outer = size * 0.48, inner = size * 0.38, bar = size * 0.05;
  const Color red(0.9f, 0.05f, 0.05f);
  return Draw(size, [=](double x, double y) {
    const double dx = x - c, dy = y - c, r = std::hypot(dx, dy);
    const bool ring = r <= outer && r >= inner;
    const bool cross = (std::abs(dx) <= bar || std::abs(dy) <= bar) && r <= inner * 0.8;
    return ring || cross ? red : kNone;
  });
}

// The end of the flight line, drawn on the interface over whatever stands in front of it: a ring
// in the line's yellow around a dot, each edged in dark so it reads on grass, sky and targets.
engine::Texture LineEnd(int size) {
  const double c = size / 2.0, outer = size * 0.46, inner = size * 0.3, dot = size * 0.13, edge = size * 0.05;
  const Color yellow(1.0f, 0.86f, 0.25f), dark(0.12f, 0.1f, 0.05f, 0.85f);
  return Draw(size, [=](double x, double y) {
    const double r = std::hypot(x - c, y - c);
    if ((r <= outer - edge && r >= inner + edge) || r <= dot - edge) return yellow;
    if ((r <= outer && r >= inner) || r <= dot) return dark;
    return kNone;
  });
}

// A white dial: a soft ring, a cross through its middle, a hub, and a yellow mark at the top that
// shows where the dial is turned to.
engine::Texture Dial(int size) {
  const double s = size, c = s / 2.0, radius = s * 0.445, glow = s * 0.05;
  const Color mark(1.0f, 0.784f, 0.235f);
  return Draw(size, [=](double x, double y) {
    const double dx = x - c, dy = y - c, r = std::hypot(dx, dy);
    if (std::abs(dx) <= s * 0.04 && y <= s * 0.155) return mark;
    if (r <= s * 0.086) return Color(1, 1, 1);
    const float ring = static_cast<float>(std::max(0.0, 1 - std::abs(r - radius) / glow));
    const bool bar = r <= radius && (std::abs(dy) <= s * 0.02 || std::abs(dx) <= s * 0.012);
    return Color(1, 1, 1, std::max(ring, bar ? 0.835f : 0.0f));
  });
}

// A cannon's wheel and barrel on a green hill, aimed at an orange burst in a blue sky, on a
// rounded square.
Color IconShade(double x, double y) {
  const double r = 0.18;
  const double cx = std::clamp(x, r, 1 - r), cy = std::clamp(y, r, 1 - r);
  if (std::hypot(x - cx, y - cy) > r) return kNone;
  Color c(static_cast<float>(0.36 + 0.3 * y), static_cast<float>(0.6 + 0.2 * y), 0.92f);  // sky
  const double bx = x - 0.72, by = y - 0.3;
  const double br = std::hypot(bx, by), ba = std::atan2(by, bx);
  if (br < 0.13 + 0.05 * std::cos(8 * ba)) c = Over(Color(1.0f, 0.55f, 0.15f), c);
  if (br < 0.08) c = Over(Color(1.0f, 0.9f, 0.35f), c);
  if (y > 0.72 - 0.08 * std::cos((x - 0.3) * kPi)) c = Over(Color(0.38f, 0.62f, 0.3f), c);  // hill
  // Barrel: a thick bar from the wheel towards the burst.
  const double ux = 0.72 - 0.34, uy = 0.3 - 0.62, len = std::hypot(ux, uy);
  const double px = x - 0.34, py = y - 0.62;
  const double along = (px * ux + py * uy) / len, across = std::abs(px * uy - py * ux) / len;
  if (along > -0.05 && along < 0.26 && across < 0.045 + 0.015 * (along < 0.2 ? 0 : 1)) c = Over(Color(0.2f, 0.22f, 0.25f), c);
  // Wheel with a hub.
  const double wr = std::hypot(x - 0.34, y - 0.66);
  if (wr < 0.12) c = Over(Color(0.45f, 0.28f, 0.15f), c);
  if (wr < 0.085) c = Over(Color(0.6f, 0.4f, 0.22f), c);
  if (wr < 0.03) c = Over(Color(0.2f, 0.2f, 0.2f), c);
  return c;
}

}  // namespace

engine::Texture DrawIcon(int size) {
  return Draw(size, [=](double x, double y) { return IconShade(x / size, y / size); });
}

std::vector<Picture> GamePictures() {
  std::vector<Picture> out;
  out.push_back({"crosshair.png", Crosshair(128)});
  out.push_back({"dial.png", Dial(128)});
  out.push_back({"line_end.png", LineEnd(64)});
  out.push_back({"icon.png", DrawIcon(256)});
  return out;
}

}  // namespace pictures
