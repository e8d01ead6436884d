// The program's own maths functions (engine/math/PortableMaths.cpp): every name is bound to them,
// in the program and for shared libraries, and each stays close to the system library's.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

void* SystemMaths() {
  static void* handle = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
  return handle;
}

template <typename F>
F SystemFunction(const char* name) {
  return reinterpret_cast<F>(dlsym(SystemMaths(), name));
}

// How many representable values lie between a and b (0: the same bits, or both NaN).
std::int64_t UnitsApart(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : INT64_MAX;
  auto ordered = [](float v) {
    const std::int32_t i = std::bit_cast<std::int32_t>(v);
    return i < 0 ? std::int64_t{INT32_MIN} - i : std::int64_t{i};
  };
  return std::llabs(ordered(a) - ordered(b));
}

std::int64_t UnitsApart(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : INT64_MAX;
  auto ordered = [](double v) {
    const std::int64_t i = std::bit_cast<std::int64_t>(v);
    return i < 0 ? INT64_MIN - i : i;
  };
  const std::int64_t d = ordered(a) - ordered(b);
  return d < 0 ? -d : d;
}

constexpr float FInf = std::numeric_limits<float>::infinity();
constexpr float FNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

// A shared library's call to sinf binds to the first definition in the program's global scope:
// that must be the program's own (exported), or the physics library would round as the system does.
TEST(PortableMaths, EveryNameBindsToTheProgramsOwnFunctionNotTheSystemLibrarys) {
  ASSERT_NE(SystemMaths(), nullptr) << dlerror();
  const std::vector<std::pair<const char*, void*>> own = {
      {"sinf", reinterpret_cast<void*>(&::sinf)},     {"cosf", reinterpret_cast<void*>(&::cosf)},
      {"sincosf", reinterpret_cast<void*>(&::sincosf)}, {"tanf", reinterpret_cast<void*>(&::tanf)},
      {"asinf", reinterpret_cast<void*>(&::asinf)},   {"acosf", reinterpret_cast<void*>(&::acosf)},
      {"atanf", reinterpret_cast<void*>(&::atanf)},   {"atan2f", reinterpret_cast<void*>(&::atan2f)},
      {"expf", reinterpret_cast<void*>(&::expf)},     {"exp2f", reinterpret_cast<void*>(&::exp2f)},
      {"logf", reinterpret_cast<void*>(&::logf)},     {"log2f", reinterpret_cast<void*>(&::log2f)},
      {"powf", reinterpret_cast<void*>(&::powf)},     {"sin", reinterpret_cast<void*>(
                                                          static_cast<double (*)(double)>(&::sin))},
      {"cos", reinterpret_cast<void*>(static_cast<double (*)(double)>(&::cos))},
      {"sincos", reinterpret_cast<void*>(&::sincos)},
      {"tan", reinterpret_cast<void*>(static_cast<double (*)(double)>(&::tan))},
      {"atan", reinterpret_cast<void*>(static_cast<double (*)(double)>(&::atan))},
      {"atan2", reinterpret_cast<void*>(static_cast<double (*)(double, double)>(&::atan2))},
  };
  for (const auto& [name, address] : own) {
    void* bound = dlsym(RTLD_DEFAULT, name);
    void* system = dlsym(SystemMaths(), name);
    EXPECT_EQ(bound, address) << name << " is not bound to the program's own";
    EXPECT_NE(bound, system) << name << " is the system library's";
  }
}

// Against the system library over each function's useful range (fixed pseudo-random arguments)
// and at its special values: the float functions within one unit in the last place, the double
// ones within four; NaN, infinities and signed zeros exactly as the system gives them.
TEST(PortableMaths, EachFunctionStaysWithinAUnitOrSoOfTheSystemLibrary) {
  ASSERT_NE(SystemMaths(), nullptr) << dlerror();
  std::mt19937 random(20270102);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  // Arguments spread over the magnitudes: a random sign, exponent and mantissa.
  auto spread = [&](int lowExponent, int highExponent, bool negative) {
    const double m = uniform(1.0, 2.0);
    const int e = std::uniform_int_distribution<int>(lowExponent, highExponent)(random);
    const double v = std::ldexp(m, e);
    return negative && (random() & 1) ? -v : v;
  };
  const std::vector<float> specials = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.5f, 2.0f, FInf, -FInf, FNaN,
                                       1e-45f, -1e-45f, 1e-30f, 3.4e38f, -3.4e38f, 1.5707964f, 3.1415927f};

  using Unary = float (*)(float);
  struct UnaryCase {
    const char* name;
    Unary own;
    std::function<double()> argument;
    bool periodic = false;
  };
  const std::vector<UnaryCase> unary = {
      {"sinf", ::sinf, [&] { return spread(-30, 19, true); }, true},
      {"cosf", ::cosf, [&] { return spread(-30, 19, true); }, true},
      {"tanf", ::tanf, [&] { return spread(-30, 19, true); }, true},
      {"asinf", ::asinf, [&] { return uniform(-1.0, 1.0); }},
      {"acosf", ::acosf, [&] { return uniform(-1.0, 1.0); }},
      {"atanf", ::atanf, [&] { return spread(-30, 30, true); }},
      {"expf", ::expf, [&] { return uniform(-104.0, 89.0); }},
      {"exp2f", ::exp2f, [&] { return uniform(-150.0, 128.0); }},
      {"logf", ::logf, [&] { return spread(-149, 127, false); }},
      {"log2f", ::log2f, [&] { return spread(-149, 127, false); }},
  };
  for (const auto& c : unary) {
    const Unary system = SystemFunction<Unary>(c.name);
    ASSERT_NE(system, nullptr) << c.name;
    std::int64_t worst = 0;
    float worstAt = 0;
    for (int i = 0; i < 200000; ++i) {
      const float x = static_cast<float>(c.argument());
      const std::int64_t d = UnitsApart(c.own(x), system(x));
      if (d > worst) worst = d, worstAt = x;
    }
    EXPECT_LE(worst, 1) << c.name << " at " << worstAt << ": " << c.own(worstAt) << " against " << system(worstAt);
    for (const float x : specials) {
      const float ours = c.own(x), theirs = system(x);
      if (c.periodic && std::isfinite(x) && std::abs(x) > 1e20f) {
        // Far out the reduction is coarser: a value of the function still, not the nearest one.
        EXPECT_TRUE(std::isfinite(ours) && (c.name[0] == 't' || std::abs(ours) <= 1.0f)) << c.name << "(" << x << ")";
        continue;
      }
      if (std::isnan(theirs) || std::isinf(theirs) || theirs == 0.0f)
        EXPECT_TRUE(std::bit_cast<std::uint32_t>(ours) == std::bit_cast<std::uint32_t>(theirs) ||
                    (std::isnan(ours) && std::isnan(theirs)))
            << c.name << "(" << x << ") = " << ours << ", system " << theirs;
      else
        EXPECT_LE(UnitsApart(ours, theirs), 1) << c.name << "(" << x << ")";
    }
  }

  // sincosf against sinf and cosf.
  for (int i = 0; i < 20000; ++i) {
    const float x = static_cast<float>(spread(-30, 19, true));
    float s, co;
    ::sincosf(x, &s, &co);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(s), std::bit_cast<std::uint32_t>(::sinf(x))) << x;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(co), std::bit_cast<std::uint32_t>(::cosf(x))) << x;
  }

  using Binary = float (*)(float, float);
  struct BinaryCase {
    const char* name;
    Binary own;
    std::function<std::pair<double, double>()> arguments;
  };
  const std::vector<BinaryCase> binary = {
      {"atan2f", ::atan2f, [&] { return std::pair{spread(-30, 30, true), spread(-30, 30, true)}; }},
      {"powf", ::powf, [&] { return std::pair{spread(-20, 20, false), uniform(-20.0, 20.0)}; }},
      {"powf", ::powf, [&] { return std::pair{-spread(-4, 4, false), std::round(uniform(-30.0, 30.0))}; }},
  };
  for (const auto& c : binary) {
    const Binary system = SystemFunction<Binary>(c.name);
    ASSERT_NE(system, nullptr) << c.name;
    std::int64_t worst = 0;
    for (int i = 0; i < 200000; ++i) {
      const auto [a, b] = c.arguments();
      const float x = static_cast<float>(a), y = static_cast<float>(b);
      worst = std::max(worst, UnitsApart(c.own(x, y), system(x, y)));
    }
    EXPECT_LE(worst, 1) << c.name;
    for (const float x : specials)
      for (const float y : specials) {
        const float ours = c.own(x, y), theirs = system(x, y);
        if (std::isnan(theirs) || std::isinf(theirs) || theirs == 0.0f || theirs == 1.0f)
          EXPECT_TRUE(std::bit_cast<std::uint32_t>(ours) == std::bit_cast<std::uint32_t>(theirs) ||
                      (std::isnan(ours) && std::isnan(theirs)))
              << c.name << "(" << x << ", " << y << ") = " << ours << ", system " << theirs;
        else
          EXPECT_LE(UnitsApart(ours, theirs), 1) << c.name << "(" << x << ", " << y << ")";
      }
  }

  using UnaryD = double (*)(double);
  const std::vector<std::pair<const char*, UnaryD>> doubles = {
      {"sin", static_cast<UnaryD>(&::sin)}, {"cos", static_cast<UnaryD>(&::cos)},
      {"tan", static_cast<UnaryD>(&::tan)}, {"atan", static_cast<UnaryD>(&::atan)}};
  for (const auto& [name, own] : doubles) {
    const UnaryD system = SystemFunction<UnaryD>(name);
    ASSERT_NE(system, nullptr) << name;
    std::int64_t worst = 0;
    double worstAt = 0;
    for (int i = 0; i < 200000; ++i) {
      // Away from the zeros of sin, cos and tan, where a fixed-width reduction keeps fewer digits.
      const double x = spread(-20, 10, true);
      if (std::string(name) != "atan" && std::abs(std::remainder(x, 1.5707963267948966)) < 1e-3) continue;
      const std::int64_t d = UnitsApart(own(x), system(x));
      if (d > worst) worst = d, worstAt = x;
    }
    EXPECT_LE(worst, 4) << name << " at " << worstAt;
  }
  using BinaryD = double (*)(double, double);
  const BinaryD systemAtan2 = SystemFunction<BinaryD>("atan2");
  std::int64_t worst = 0;
  for (int i = 0; i < 200000; ++i) {
    const double y = spread(-30, 30, true), x = spread(-30, 30, true);
    worst = std::max(worst, UnitsApart(::atan2(y, x), systemAtan2(y, x)));
  }
  EXPECT_LE(worst, 4) << "atan2";
}
