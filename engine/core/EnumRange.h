#pragma once
// The declared values of an enumeration, for readers of outside data. An enum whose values run
// from First to Last without gaps declares them once, next to its definition:
//
//   enum class PathType : int { Linear = 0, CatmullRom = 1, CubicBezier = 2 };
//   SALVO_ENUM_RANGE(PathType, PathType::Linear, PathType::CubicBezier);
//
// Scene, prefab and asset files then refuse any other number for a field of that enum; an enum
// without a declaration accepts every value of its underlying type.

namespace engine {

template <class E>
struct EnumRange {
  static constexpr bool kKnown = false;
};

}  // namespace engine

// Used at global scope, with the enum's full name.
#define SALVO_ENUM_RANGE(E, First, Last)                          \
  template <>                                                    \
  struct engine::EnumRange<E> {                                  \
    static constexpr bool kKnown = true;                         \
    static constexpr long long kFirst = static_cast<long long>(First); \
    static constexpr long long kLast = static_cast<long long>(Last);   \
  }
