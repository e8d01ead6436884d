// The interface toolkit's pictures: the switch backgrounds and knobs, the spinner frames and the
// zoom button's two magnifiers.

#include "tools/pictures/Pictures.h"
#include "tools/pictures/Raster.h"

#include <string>

namespace pictures {

namespace {

Color Inside(bool in, Color c) { return in ? c : kNone; }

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
  return Draw(size, [=](double x, double y) {
    const double d = std::hypot(x - r, y - r);
    if (d > r) return Color(0, 0, 0, 0);
    return d > r - 3 ? rim : c;
  });
}

// A ring of eight dots, dot `frame` bright and the ones behind it fading.
engine::Texture Spinner(int size, int frame) {
  const double c = size / 2.0, ringR = size * 0.36, dotR = size * 0.1;
  return Draw(size, [=](double x, double y) {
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
  // Signed distance to the white parts: the ring, the handle and the sign in the lens.
  const auto shape = [=](double x, double y) {
    double d = std::abs(std::hypot(x - cx, y - cy) - lens) - ring * 0.5;
    d = std::min(d, Segment(x, y, hx0, hy0, hx1, hy1) - handle);
    const double arm = lens * 0.55, bar = s * 0.035;
    d = std::min(d, std::max(std::abs(x - cx) - arm, std::abs(y - cy) - bar));
    if (plus) d = std::min(d, std::max(std::abs(y - cy) - arm, std::abs(x - cx) - bar));
    return d;
  };
  return Draw(size, [=](double x, double y) {
    const double d = shape(x, y);
    if (d <= 0) return Color(1, 1, 1);
    if (d <= rim) return Color(0.1f, 0.12f, 0.16f);
    if (std::hypot(x - cx, y - cy) < lens - ring * 0.5) return Color(0.55f, 0.78f, 0.95f, 0.35f);  // the glass
    return Color(0, 0, 0, 0);
  });
}

}  // namespace

std::vector<Picture> ToolkitPictures() {
  std::vector<Picture> out;
  out.push_back({"toolkit/switch_back_on.png", Pill(160, 64, Color(0.30f, 0.78f, 0.36f))});
  out.push_back({"toolkit/switch_back_off.png", Pill(160, 64, Color(0.42f, 0.42f, 0.47f))});
  out.push_back({"toolkit/switch_knob_on.png", Disc(56, Color(1, 1, 1), Color(0.85f, 0.95f, 0.85f))});
  out.push_back({"toolkit/switch_knob_off.png", Disc(56, Color(0.80f, 0.80f, 0.82f), Color(0.6f, 0.6f, 0.62f))});
  for (int i = 0; i < 8; ++i) out.push_back({"toolkit/spinner_" + std::to_string(i) + ".png", Spinner(96, i)});
  out.push_back({"toolkit/zoom_in.png", Magnifier(128, true)});
  out.push_back({"toolkit/zoom_out.png", Magnifier(128, false)});
  return out;
}

}  // namespace pictures
