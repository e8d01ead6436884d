#include "toolkit/services/Utilities.h"

#include "engine/core/Error.h"
#include "engine/platform/Compat.h"  // FromChars
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <fmt/format.h>
#include <muParser.h>

#include <charconv>
#include <cmath>

namespace Brassworks::Utilities {

using engine::Vector2;
using engine::Vector3;

void Utilities::SetActive(const std::vector<engine::SceneObject*>& list, bool active) {
  for (engine::SceneObject* o : list) o->SetActive(active);
}

void Utilities::SetSortPositions(const std::vector<engine::Transform*>& list, int n, float size) {
  if (n <= 0) return;
  const std::size_t cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
  if (list.size() < cells)
    throw engine::Error(fmt::format("SetSortPositions: {} transforms given for a {}x{} grid", list.size(), n, n));
  std::vector<std::vector<engine::Transform*>> grid(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) grid[i].push_back(list[static_cast<std::size_t>(i * n + j)]);
  SetSortPositions(grid, n, size);
}

void Utilities::SetSortPositions(const std::vector<std::vector<engine::Transform*>>& grid, int n, float size) {
  if (n <= 0) return;
  const Vector3 anchor = grid.at(0).at(0)->Position();
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      engine::Transform* t = grid.at(i).at(j);
      const Vector3 p = t->Position();
      t->SetPosition({anchor.x + static_cast<float>(j) * size, p.y, anchor.z + static_cast<float>(i) * size});
    }
}

float Utilities::GetDistance2D(const engine::Transform& t1, const engine::Transform& t2) {
  return GetDistance2D(t1.Position(), t2.Position());
}

float Utilities::GetDistance2D(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

bool Utilities::IsDistanceLess(const Vector3& a, const Vector3& b, float distance, bool includeEquals) {
  const Vector3 d = a - b;
  const float d2 = glm::dot(d, d), r2 = distance * distance;
  return d2 < r2 || (includeEquals && d2 == r2);
}

bool Utilities::IsDistanceLess2D(const Vector3& a, const Vector3& b, float distance, bool includeEquals) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  const float d2 = dx * dx + dz * dz, r2 = distance * distance;
  return d2 < r2 || (includeEquals && d2 == r2);
}

bool Utilities::IsPointInQuad(const Vector3& tl, const Vector3& tr, const Vector3& bl, const Vector3& br,
                              const Vector3& p) {
  return p.x > tl.x && p.x > bl.x && p.x < tr.x && p.x < br.x && p.z > bl.z && p.z > br.z && p.z < tl.z &&
         p.z < tr.z;
}

bool Utilities::IsPointInCircle(const Vector3& pos1, float minRadius, float maxRadius, const Vector3& pos2) {
  const float dx = pos1.x - pos2.x, dz = pos1.z - pos2.z;
  const float d2 = dx * dx + dz * dz;
  return d2 >= minRadius * minRadius && d2 <= maxRadius * maxRadius;
}

bool Utilities::IsPointInTriangle(const Vector3& pos, const Vector3& a, const Vector3& b, const Vector3& c) {
  const Vector3 p = c - a, q = b - a, r = pos - a;
  const float pp = glm::dot(p, p), pq = glm::dot(p, q), pr = glm::dot(p, r), qq = glm::dot(q, q),
              qr = glm::dot(q, r);
  const float inv = 1.0f / (pp * qq - pq * pq);
  const float u = (qq * pr - pq * qr) * inv;
  const float w = (pp * qr - pq * pr) * inv;
  // A degenerate triangle gives infinite or undefined coordinates: none of the tests below holds
  // for NaN, and an infinite pair cannot sum below 1 with both non-negative.
  return u >= 0 && w >= 0 && u + w < 1;
}

Vector3 Utilities::GetPositionBetweenTwoPoints(const Vector3& pos0, const Vector3& pos1, const Vector3& point) {
  const Vector3 d = pos1 - pos0;
  const float len = glm::length(d);
  const Vector3 n = len > 0.00001f ? d / len : Vector3(0.0f);
  const float t = glm::dot(point - pos0, n);
  return pos0 + n * t;
}

Vector3 Utilities::Clamp(const Vector3& pos, const Vector3& first, const Vector3& second) {
  const Vector3 lo = glm::min(first, second), hi = glm::max(first, second);
  return glm::clamp(pos, lo, hi);
}

Vector2 Utilities::GetRandomPositionAtQuad(const Vector2& size) {
  const float a = engine::Random::Range(-size.x / 2, size.x / 2);
  const float b = engine::Random::Range(-size.y / 2, size.y / 2);
  return {a, b};
}

Vector3 Utilities::GetRandomPositionAtCircle(const Vector3& center, float minRadius, float maxRadius) {
  const Vector3 s = engine::Random::OnUnitSphere();
  const float r = engine::Random::Range(minRadius, maxRadius);
  return {center.x + s.x * r, center.y, center.z + s.z * r};
}

std::uint32_t Utilities::NewSeed() {
  auto& src = engine::Random::Source();
  const auto hi = static_cast<std::uint32_t>(src.Range(0, 1 << 16));
  const auto lo = static_cast<std::uint32_t>(src.Range(0, 1 << 16));
  return (hi << 16) | lo;
}

float Utilities::Distance(const Vector3& a, const Vector3& b, bool ignoreY) {
  return ignoreY ? GetDistance2D(a, b) : glm::length(a - b);
}

// --- equations -------------------------------------------------------------------------------

namespace {

double Add(double a, double b) { return a + b; }
double Sub(double a, double b) { return a - b; }
double Mul(double a, double b) { return a * b; }
double Div(double a, double b) { return a / b; }

std::string CommasToPoints(std::string s) {
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

// An expression as error messages show it: long ones cut short.
std::string Shown(const std::string& expression) {
  constexpr std::size_t kMax = 80;
  return expression.size() <= kMax ? expression
                                   : expression.substr(0, kMax) + fmt::format("... ({} characters)", expression.size());
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// The parser takes one sign before an operand but refuses a second ("--3", "2*-+3"). A chain of
// signs in front of an operand is that operand negated once for every minus in it, so each chain
// becomes the one sign it amounts to. A sign right after an operand is the binary operator; the
// chain starts after it. One pass, no recursion.
std::string FoldSignChains(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool afterOperand = false;  // the last significant character ends an operand: a digit, '.' or ')'
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c != '+' && c != '-') {
      out += c;
      if (!IsSpace(c)) afterOperand = (c >= '0' && c <= '9') || c == '.' || c == ')';
      ++i;
      continue;
    }
    if (afterOperand) {  // the binary operator
      out += c;
      afterOperand = false;
      ++i;
      continue;
    }
    bool negative = false;
    while (i < text.size() && (text[i] == '+' || text[i] == '-' || IsSpace(text[i]))) {
      if (text[i] == '-') negative = !negative;
      ++i;
    }
    out += negative ? '-' : '+';
  }
  return out;
}

}  // namespace

double Utilities::Evaluate(const std::string& expression) {
  // Only numbers, the four operators and parentheses are arithmetic here; the parser would also
  // take exponents, a conditional and separators, which this checker does not know.
  for (char c : expression) {
    const bool ok = (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == '*' || c == '/' ||
                    c == '(' || c == ')' || c == ' ' || c == '\t';
    if (!ok) throw engine::Error(fmt::format("malformed expression '{}': unexpected character '{}'", Shown(expression), c));
  }
  try {
    mu::Parser p;
    p.ClearFun();
    p.ClearConst();
    p.ClearPostfixOprt();
    p.EnableBuiltInOprt(false);
    p.DefineOprt("+", Add, mu::prADD_SUB);
    p.DefineOprt("-", Sub, mu::prADD_SUB);
    p.DefineOprt("*", Mul, mu::prMUL_DIV);
    p.DefineOprt("/", Div, mu::prMUL_DIV);
    p.SetExpr(FoldSignChains(expression));
    return p.Eval();
  } catch (const mu::Parser::exception_type& e) {
    std::string why = e.GetMsg();
    if (why.size() > 200) why = Shown(why);  // the parser quotes the whole expression in some messages
    throw engine::Error(fmt::format("malformed expression '{}': {}", Shown(expression), why));
  }
}

std::string Utilities::NumberText(double v) {
  if (std::isfinite(v) && v == std::floor(v)) {
    if (v == 0) return "0";  // also for -0: a zero has no sign in text
    return fmt::format("{:.0f}", v);
  }
  return fmt::format("{}", v);
}

bool Utilities::TryDoEquation(const std::string& equation, float& result) {
  const std::string text = NumberText(Evaluate(CommasToPoints(equation)));
  const char* first = text.data();
  const char* last = first + text.size();
  float value = 0;
  const auto r = engine::FromChars(first, last, value);
  if (r.ec != std::errc() || r.ptr != last) return false;
  result = value;
  return true;
}

std::vector<std::string> Utilities::ParseEquation(const std::string& equation) {
  // The tokens of the pattern ([*+/\-)(=])|([0-9]+)|(\{[0-9]+}), found left to right in one pass:
  // an operator character, a run of digits, or digits in braces; any other character is skipped.
  const std::string s = CommasToPoints(equation);
  auto digit = [&](std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '*' || c == '+' || c == '/' || c == '-' || c == ')' || c == '(' || c == '=') {
      tokens.emplace_back(1, c);
      ++i;
    } else if (digit(i)) {
      std::size_t j = i;
      while (digit(j)) ++j;
      tokens.push_back(s.substr(i, j - i));
      i = j;
    } else if (c == '{') {
      std::size_t j = i + 1;
      while (digit(j)) ++j;
      if (j > i + 1 && j < s.size() && s[j] == '}') {
        tokens.push_back(s.substr(i, j + 1 - i));
        i = j + 1;
      } else {
        ++i;  // a brace without digits and a closing brace is no placeholder
      }
    } else {
      ++i;
    }
  }
  return tokens;
}

bool Utilities::IsSuccessEquation(const std::string& equation, const std::vector<std::string>& prms) {
  std::vector<std::string> tokens = ParseEquation(equation);
  if (tokens.size() < 2)
    throw engine::Error(fmt::format("equation '{}' has {} token(s); an expression, '=' and a result are needed",
                                    equation, tokens.size()));
  const std::string expected = tokens.back();
  tokens.resize(tokens.size() - 2);
  std::string expression;
  for (const std::string& t : tokens) {
    if (t.size() > 2 && t.front() == '{') {
      const std::string digits = t.substr(1, t.size() - 2);
      std::size_t index = 0;
      const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), index);
      if (r.ec != std::errc() || index >= prms.size())
        throw engine::Error(fmt::format("equation '{}': placeholder {} has no parameter ({} given)", equation, t,
                                        prms.size()));
      expression += prms[index];
    } else {
      expression += t;
    }
  }
  return NumberText(Evaluate(expression)) == expected;
}

}  // namespace Brassworks::Utilities
