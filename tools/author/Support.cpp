#include "tools/author/Support.h"

#include <algorithm>
#include <cmath>

namespace author {

namespace {

using D2 = glm::dvec2;
using D3 = glm::dvec3;

constexpr double kTouch = 0.004;     // metres between faces still counted as touching
constexpr double kMinArea = 0.0025;  // square metres of shared face that make a contact
constexpr double kSteep = 0.5;       // |normal.y| below this: side by side

double Area(const std::vector<D2>& p) {
  double a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const D2& u = p[i];
    const D2& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a * 0.5;
}

// The part of convex polygon `subject` inside convex polygon `clip` (both counter-clockwise).
std::vector<D2> Intersect(std::vector<D2> subject, const std::vector<D2>& clip) {
  for (std::size_t e = 0; e < clip.size() && !subject.empty(); ++e) {
    const D2 a = clip[e], b = clip[(e + 1) % clip.size()];
    auto inside = [&](const D2& p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) >= 0; };
    std::vector<D2> out;
    for (std::size_t i = 0; i < subject.size(); ++i) {
      const D2 p = subject[i], q = subject[(i + 1) % subject.size()];
      const bool pin = inside(p), qin = inside(q);
      if (pin) out.push_back(p);
      if (pin != qin) {
        const D2 d = q - p, ab = b - a;
        const double den = ab.x * d.y - ab.y * d.x;
        if (std::abs(den) > 1e-15) {
          const double t = (ab.x * (a.y - p.y) - ab.y * (a.x - p.x)) / den;
          out.push_back(p + d * std::clamp(t, 0.0, 1.0));
        }
      }
    }
    subject = std::move(out);
  }
  return subject;
}

struct Face {
  D3 n;
  double d = 0;  // n · p + d = 0 on the face
  std::vector<D3> loop;
};

struct Shape {
  std::vector<D3> corners;
  std::vector<Face> faces;
  D3 lo{1e30}, hi{-1e30};
};

Shape Prepare(const PieceShape& p) {
  Shape s;
  for (const auto& c : p.corners) {
    s.corners.push_back(D3(c));
    s.lo = glm::min(s.lo, D3(c));
    s.hi = glm::max(s.hi, D3(c));
  }
  for (const auto& loop : p.faces) {
    if (loop.size() < 3) continue;
    Face f;
    D3 n(0.0);
    for (std::size_t k = 0; k < loop.size(); ++k)
      n += glm::cross(s.corners[loop[k]], s.corners[loop[(k + 1) % loop.size()]]);
    if (glm::length(n) < 1e-12) continue;
    f.n = glm::normalize(n);
    for (int i : loop) f.loop.push_back(s.corners[i]);
    f.d = -glm::dot(f.n, f.loop[0]);
    s.faces.push_back(std::move(f));
  }
  return s;
}

// The outward normal of a face of `a` that touches `b` over more than kMinArea, or zero.
D3 Contact(const Shape& a, const Shape& b) {
  for (const Face& fa : a.faces) {
    // All of b lies outside this face's plane, some of it on it.
    double nearest = 1e30;
    for (const D3& p : b.corners) nearest = std::min(nearest, glm::dot(fa.n, p) + fa.d);
    if (nearest < -kTouch || nearest > kTouch) continue;
    for (const Face& fb : b.faces) {
      if (glm::dot(fa.n, fb.n) > -0.999) continue;
      bool onPlane = true;
      for (const D3& p : fb.loop) onPlane = onPlane && std::abs(glm::dot(fa.n, p) + fa.d) <= kTouch;
      if (!onPlane) continue;
      // Both loops in the plane's own axes, counter-clockwise seen along the normal.
      const D3 u = glm::normalize(std::abs(fa.n.y) < 0.9 ? glm::cross(D3(0, 1, 0), fa.n) : glm::cross(D3(1, 0, 0), fa.n));
      const D3 v = glm::cross(fa.n, u);
      auto flat = [&](const std::vector<D3>& loop) {
        std::vector<D2> out;
        for (const D3& p : loop) out.push_back({glm::dot(p, u), glm::dot(p, v)});
        if (Area(out) < 0) std::reverse(out.begin(), out.end());
        return out;
      };
      if (Area(Intersect(flat(fa.loop), flat(fb.loop))) > kMinArea) return fa.n;
    }
  }
  return D3(0.0);
}

}  // namespace

SupportGraph RecordSupport(const std::vector<PieceShape>& pieces) {
  std::vector<Shape> shapes;
  shapes.reserve(pieces.size());
  for (const auto& p : pieces) shapes.push_back(Prepare(p));
  SupportGraph g;
  const int n = static_cast<int>(shapes.size());
  for (int i = 0; i < n; ++i)
    if (!shapes[i].corners.empty() && shapes[i].lo.y <= kTouch) g.grounded.push_back(i);
  // Pairs whose boxes overlap, found by a sweep along x.
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](int a, int b) { return shapes[a].lo.x < shapes[b].lo.x; });
  std::vector<std::pair<int, int>> links;
  for (std::size_t oi = 0; oi < order.size(); ++oi) {
    const Shape& a = shapes[order[oi]];
    for (std::size_t oj = oi + 1; oj < order.size(); ++oj) {
      const Shape& b = shapes[order[oj]];
      if (b.lo.x > a.hi.x + kTouch) break;
      if (b.lo.y > a.hi.y + kTouch || a.lo.y > b.hi.y + kTouch || b.lo.z > a.hi.z + kTouch || a.lo.z > b.hi.z + kTouch)
        continue;
      const int ia = order[oi], ib = order[oj];
      D3 normal = Contact(a, b);  // out of a, towards b
      if (normal == D3(0.0)) normal = -Contact(b, a);
      if (normal == D3(0.0)) continue;
      if (normal.y >= kSteep) {
        links.emplace_back(ib, ia);  // b lies on a
      } else if (normal.y <= -kSteep) {
        links.emplace_back(ia, ib);
      } else {
        links.emplace_back(ia, ib);
        links.emplace_back(ib, ia);
      }
    }
  }
  std::sort(links.begin(), links.end());
  for (const auto& [upper, lower] : links) g.restsOn.insert(g.restsOn.end(), {upper, lower});
  return g;
}

}  // namespace author
