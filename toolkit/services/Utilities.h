#pragma once
// Small operations of the toolkit: switching lists of objects, a square grid layout, ground-plane
// geometry, random positions and picks, nearest-object and range searches, and a checker for
// simple arithmetic equations with numbered placeholders ({0}, {1}, ...).

#include "engine/core/Random.h"
#include "engine/math/Math.h"
#include "toolkit/services/IFindable.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace Brassworks::Utilities {

class Utilities {
 public:
  Utilities() = delete;

  // Sets every object of the list active or inactive, in list order.
  static void SetActive(const std::vector<engine::SceneObject*>& list, bool active);

  // Lays the first n*n transforms out on a square grid whose cell [0][0] stays put: columns
  // advance along x, rows along z, each keeps its own height. n <= 0 changes nothing.
  static void SetSortPositions(const std::vector<engine::Transform*>& list, int sqrtCellsCount, float size);
  static void SetSortPositions(const std::vector<std::vector<engine::Transform*>>& grid, int sqrtCellsCount,
                               float size);

  // Distance in the ground plane (x-z).
  static float GetDistance2D(const engine::Transform& t1, const engine::Transform& t2);
  static float GetDistance2D(const engine::Vector3& pos1, const engine::Vector3& pos2);
  // Squared distance compared with distance^2: strictly less, or equal too with includeEquals.
  static bool IsDistanceLess(const engine::Vector3& pos1, const engine::Vector3& pos2, float distance,
                             bool includeEquals);
  static bool IsDistanceLess2D(const engine::Vector3& pos1, const engine::Vector3& pos2, float distance,
                               bool includeEquals);

  // Strictly inside the quad seen from above (z up the page); a point on an edge is outside.
  static bool IsPointInQuad(const engine::Vector3& topLeft, const engine::Vector3& topRight,
                            const engine::Vector3& bottomLeft, const engine::Vector3& bottomRight,
                            const engine::Vector3& pos);
  // Ground-plane ring test, both radii included.
  static bool IsPointInCircle(const engine::Vector3& pos1, float minRadius, float maxRadius,
                              const engine::Vector3& pos2);
  // Barycentric test; the edge b-c counts as outside, a degenerate triangle holds nothing.
  static bool IsPointInTriangle(const engine::Vector3& pos, const engine::Vector3& a, const engine::Vector3& b,
                                const engine::Vector3& c);
  // Projection of `point` onto the unbounded line through pos0 and pos1 (pos0 when they coincide).
  static engine::Vector3 GetPositionBetweenTwoPoints(const engine::Vector3& pos0, const engine::Vector3& pos1,
                                                     const engine::Vector3& point);
  // Each component clamped into the box spanned by two opposite corners.
  static engine::Vector3 Clamp(const engine::Vector3& pos, const engine::Vector3& first,
                               const engine::Vector3& second);

  // Uniform in [-size/2, size/2] per axis (x drawn first), from the engine's random source.
  static engine::Vector2 GetRandomPositionAtQuad(const engine::Vector2& size);
  // center + (s.x * r, 0, s.z * r) with s a random unit vector in 3D and r in [minRadius, maxRadius].
  static engine::Vector3 GetRandomPositionAtCircle(const engine::Vector3& center, float minRadius,
                                                   float maxRadius);

  // Shuffles in place with a fresh generator seeded from the engine's random source, so a run
  // with a fixed seed repeats while successive calls differ.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    std::mt19937 gen(NewSeed());
    std::size_t n = list.size();
    while (n > 1) {
      const std::size_t k = std::uniform_int_distribution<std::size_t>(0, n - 1)(gen);
      --n;
      std::swap(list[k], list[n]);
    }
  }

  // At most `count` elements of the list (distinct by position) in random order.
  template <class T>
  static std::vector<T> GetRandomList(const std::vector<T>& list, int count) {
    std::vector<T> copy = list;
    Shuffle(copy);
    std::vector<T> result;
    for (int i = 0; i < count && !copy.empty(); ++i) {
      result.push_back(std::move(copy.front()));
      copy.erase(copy.begin());
    }
    return result;
  }

  // One pass in list order with a shrinking limit: an element is taken when min <= d <= limit
  // (limit starts at max and becomes the distance of the element taken) and, with checkPriority,
  // its priority is not below the best one so far. The later of two equally near elements wins.
  template <class T>
  static T* GetNearestObject(const engine::Vector3& pos, const std::vector<T*>& list, float min, float max,
                             bool checkPriority, bool ignoreY) {
    static_assert(std::is_base_of_v<IFindable, T>);
    T* best = nullptr;
    int bestPriority = INT_MIN;
    float limit = max;
    for (T* e : list) {
      const float d = Distance(pos, e->Position(), ignoreY);
      if (d < min || d > limit) continue;
      if (checkPriority && e->Priority() < bestPriority) continue;
      best = e;
      limit = d;
      bestPriority = e->Priority();
    }
    return best;
  }
  // The same from main's position; without includeSelf, main's first occurrence is left out.
  template <class T>
  static T* GetNearestObject(const T& main, const std::vector<T*>& list, bool includeSelf, float min, float max,
                             bool checkPriority, bool ignoreY) {
    if (includeSelf) return GetNearestObject(main.Position(), list, min, max, checkPriority, ignoreY);
    return GetNearestObject(main.Position(), WithoutFirst(list, &main), min, max, checkPriority, ignoreY);
  }

  // The elements with min < d <= max, in list order.
  template <class T>
  static std::vector<T*> GetObjectsAtRange(const engine::Vector3& pos, const std::vector<T*>& list, float min,
                                           float max, bool ignoreY) {
    static_assert(std::is_base_of_v<IFindable, T>);
    std::vector<T*> result;
    for (T* e : list) {
      const engine::Vector3 p = e->Position();
      const bool insideMin = ignoreY ? IsDistanceLess2D(pos, p, min, true) : IsDistanceLess(pos, p, min, true);
      const bool insideMax = ignoreY ? IsDistanceLess2D(pos, p, max, true) : IsDistanceLess(pos, p, max, true);
      if (!insideMin && insideMax) result.push_back(e);
    }
    return result;
  }
  template <class T>
  static std::vector<T*> GetObjectsAtRange(const T& main, const std::vector<T*>& list, bool includeSelf, float min,
                                           float max, bool ignoreY) {
    std::vector<T*> result = GetObjectsAtRange(main.Position(), list, min, max, ignoreY);
    if (!includeSelf) result = WithoutFirst(result, &main);
    return result;
  }

  // Evaluates an arithmetic expression (decimal numbers, + - * /, unary minus, parentheses;
  // commas are taken as decimal points). Throws engine::Error when the expression is malformed.
  // Returns false only when the value's text form does not read back as a float.
  static bool TryDoEquation(const std::string& equation, float& result);
  // The tokens of an equation: single operators among * + / - ) ( =, runs of digits and
  // placeholders ({digits}); everything else is dropped.
  static std::vector<std::string> ParseEquation(const std::string& equation);
  // Whether "expression = digits" holds with the placeholders {i} replaced by prms[i]. Throws
  // engine::Error for a malformed expression, an unknown placeholder or fewer than two tokens.
  static bool IsSuccessEquation(const std::string& equation, const std::vector<std::string>& prms);

  // The value of an arithmetic expression, and its text form: a whole number as its digits
  // alone (with a minus when negative), any other number in its shortest exact form.
  static double Evaluate(const std::string& expression);
  static std::string NumberText(double value);

 private:
  static std::uint32_t NewSeed();
  static float Distance(const engine::Vector3& a, const engine::Vector3& b, bool ignoreY);
  template <class T>
  static std::vector<T*> WithoutFirst(const std::vector<T*>& list, const T* item) {
    std::vector<T*> copy = list;
    auto it = std::find(copy.begin(), copy.end(), item);
    if (it != copy.end()) copy.erase(it);
    return copy;
  }
};

}  // namespace Brassworks::Utilities
