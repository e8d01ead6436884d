// The program's own trigonometric, exponential and logarithm functions, under the C library's
// names. The desktop's C library and the web page's round some results differently in the last
// bit, and a last bit is enough for a replay's state hash to part ways between the two builds
// within a few frames. These are written with IEEE additions, multiplications, divisions and
// square roots only, which every build rounds alike, so they give the same bits everywhere.
//
// Defined under the C names, they replace the system library's for the game's own code (glm's
// and the standard library's inline wrappers call these names) and, on the desktop, for the
// physics library too: a function the program defines and exports is the one a shared library's
// call binds to (see engine/CMakeLists.txt). The web page links statically, where the program's
// definition is taken before the C library's.
//
// Each float function works in double precision and rounds once at the end: within one unit in
// the last place of the exact result (nearly always the correctly rounded float). The double
// ones are within a few units. Arguments of sin, cos and tan beyond 2^20 are reduced with less
// accuracy (the same bits on every build still). Special values (NaN, infinities, signed
// zeros) follow the C standard; errno is not set.
//
// The file must not include <cmath> or <math.h>: their declarations of these names would clash.
#include <cstdint>

namespace {

// BitCast, which the web build's standard library does not have yet.
template <typename To, typename From>
constexpr To BitCast(From from) { return __builtin_bit_cast(To, from); }

constexpr double Inf = BitCast<double>(std::uint64_t{0x7ff0000000000000});
constexpr double PiOver2 = 0x1.921fb54442d18p+0;
constexpr double Pi = 0x1.921fb54442d18p+1;
constexpr double PiOver4 = 0x1.921fb54442d18p-1;
constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in three parts: the first two hold 33 significant bits, so n times either is exact for
// the quadrant counts n below 2^20.
constexpr double PiOver2A = 0x1.921fb54400000p+0;
constexpr double PiOver2B = 0x1.0b4611a600000p-34;
constexpr double PiOver2C = 0x1.3198a2e037073p-69;
// ln 2 in two parts: the first holds 32 significant bits.
constexpr double Ln2Hi = 0x1.62e42fee00000p-1;
constexpr double Ln2Lo = 0x1.a39ef35793c76p-33;
constexpr double Ln2 = 0x1.62e42fefa39efp-1;
constexpr double InvLn2 = 0x1.71547652b82fep+0;
// Rounds a double below 2^51 in size to the nearest integer (ties to even) by adding and
// taking away 1.5 * 2^52.
constexpr double RoundingShift = 0x1.8p52;

bool IsNaN(double x) { return x != x; }
double Abs(double x) { return BitCast<double>(BitCast<std::uint64_t>(x) & ~(std::uint64_t{1} << 63)); }
bool SignBit(double x) { return (BitCast<std::uint64_t>(x) >> 63) != 0; }
double CopySign(double magnitude, double sign) { return SignBit(sign) ? -Abs(magnitude) : Abs(magnitude); }
double Sqrt(double x) { return __builtin_sqrt(x); }  // exact IEEE rounding on every target
double RoundToInteger(double x) { return (x + RoundingShift) - RoundingShift; }

// 2^n for n in the range of normal doubles.
double PowerOfTwo(int n) { return BitCast<double>(static_cast<std::uint64_t>(n + 1023) << 52); }

// x * 2^n for n in [-1076, 2046], rounded once when the result is subnormal.
double Scale(double x, int n) {
  if (n > 1023) return x * PowerOfTwo(1023) * PowerOfTwo(n - 1023);
  if (n < -1022) return x * PowerOfTwo(n + 54) * 0x1p-54;
  return x * PowerOfTwo(n);
}

// sin and cos of r in [-pi/4, pi/4]: their Taylor series to the terms below 2^-60.
double SinKernel(double r) {
  if (r == 0.0) return r;  // keeps the sign of a zero
  const double z = r * r;
  const double p = -0x1.5555555555555p-3 + z * (0x1.1111111111111p-7 + z * (-0x1.a01a01a01a01ap-13 +
      z * (0x1.71de3a556c734p-19 + z * (-0x1.ae64567f544e4p-26 + z * (0x1.6124613a86d09p-33 +
      z * (-0x1.ae7f3e733b81fp-41 + z * (0x1.952c77030ad4ap-49 + z * -0x1.2f49b46814157p-57)))))));
  return r + r * z * p;
}

double CosKernel(double r) {
  const double z = r * r;
  const double p = 0x1.5555555555555p-5 + z * (-0x1.6c16c16c16c17p-10 + z * (0x1.a01a01a01a01ap-16 +
      z * (-0x1.27e4fb7789f5cp-22 + z * (0x1.1eed8eff8d898p-29 + z * (-0x1.93974a8c07c9dp-37 +
      z * (0x1.ae7f3e733b81fp-45 + z * (-0x1.6827863b97d97p-53 + z * 0x1.e542ba4020225p-62)))))));
  return 1.0 - 0.5 * z + z * z * p;
}

// x = r + quadrant * pi/2 with r in [-pi/4, pi/4]; x finite.
struct Reduced {
  double r;
  int quadrant;  // 0..3
};

Reduced Reduce(double x) {
  if (Abs(x) <= PiOver4) return {x, 0};
  // Far out, first an exact remainder by 2 pi as a double: the result keeps the same bits on
  // every build but drifts from the true value as the argument grows.
  if (Abs(x) >= 0x1p20) x = __builtin_fmod(x, 2.0 * Pi);
  const double n = RoundToInteger(x * TwoOverPi);
  const double r = ((x - n * PiOver2A) - n * PiOver2B) - n * PiOver2C;
  // n is an integer below 2^20 here; its two low bits are the quadrant.
  const double quarter = n - 4.0 * RoundToInteger(n * 0.25);  // -2..2
  return {r, (static_cast<int>(quarter) + 4) & 3};
}

void SinCos(double x, double* s, double* c) {
  if (!(Abs(x) < Inf)) {  // NaN or an infinity
    *s = *c = x - x;
    return;
  }
  const Reduced red = Reduce(x);
  const double sr = SinKernel(red.r), cr = CosKernel(red.r);
  switch (red.quadrant) {
    case 0: *s = sr; *c = cr; break;
    case 1: *s = cr; *c = -sr; break;
    case 2: *s = -sr; *c = -cr; break;
    default: *s = -cr; *c = sr; break;
  }
}

double Tan(double x) {
  if (!(Abs(x) < Inf)) return x - x;
  const Reduced red = Reduce(x);
  const double sr = SinKernel(red.r), cr = CosKernel(red.r);
  return (red.quadrant & 1) ? -cr / sr : sr / cr;
}

// atan of t in [0, 1]: two halvings of the angle (atan t = 2 atan(t / (1 + sqrt(1 + t^2))))
// bring t below tan(pi/16), where the series to t^25 is exact to double precision.
double AtanKernel(double t) {
  t = t / (1.0 + Sqrt(1.0 + t * t));
  t = t / (1.0 + Sqrt(1.0 + t * t));
  const double z = t * t;
  const double p = -0x1.5555555555555p-2 + z * (0x1.999999999999ap-3 + z * (-0x1.2492492492492p-3 +
      z * (0x1.c71c71c71c71cp-4 + z * (-0x1.745d1745d1746p-4 + z * (0x1.3b13b13b13b14p-4 +
      z * (-0x1.1111111111111p-4 + z * (0x1.e1e1e1e1e1e1ep-5 + z * (-0x1.af286bca1af28p-5 +
      z * (0x1.8618618618618p-5 + z * (-0x1.642c8590b2164p-5 + z * 0x1.47ae147ae147bp-5))))))))));
  return 4.0 * (t + t * z * p);
}

double Atan(double x) {
  if (IsNaN(x)) return x;
  const double a = Abs(x);
  const double r = a <= 1.0 ? AtanKernel(a) : PiOver2 - AtanKernel(1.0 / a);
  return CopySign(r, x);
}

double Atan2(double y, double x) {
  if (IsNaN(x) || IsNaN(y)) return x + y;
  const bool left = SignBit(x);  // x < 0 or x is -0
  if (y == 0.0) return left ? CopySign(Pi, y) : y;
  if (x == 0.0) return CopySign(PiOver2, y);
  const double ax = Abs(x), ay = Abs(y);
  double a;
  if (ay == Inf) {
    a = ax == Inf ? (left ? 3.0 * PiOver4 : PiOver4) : PiOver2;
    return CopySign(a, y);
  }
  if (ax == Inf) return CopySign(left ? Pi : 0.0, y);
  const double q = ay / ax;  // may round to 0 or to infinity, which atan takes as they are
  a = q <= 1.0 ? AtanKernel(q) : (q == Inf ? PiOver2 : PiOver2 - AtanKernel(ax / ay));
  return CopySign(left ? Pi - a : a, y);
}

double Asin(double x) {
  if (!(Abs(x) <= 1.0)) return (x - x) / (x - x);  // NaN beyond [-1, 1] (and for NaN)
  return Atan2(x, Sqrt((1.0 - x) * (1.0 + x)));
}

double Acos(double x) {
  if (!(Abs(x) <= 1.0)) return (x - x) / (x - x);
  return Atan2(Sqrt((1.0 - x) * (1.0 + x)), x);
}

// e^r for |r| <= ln2 / 2: the Taylor series to r^13.
double ExpKernel(double r) {
  const double p = 0x1.0000000000000p-1 + r * (0x1.5555555555555p-3 + r * (0x1.5555555555555p-5 +
      r * (0x1.1111111111111p-7 + r * (0x1.6c16c16c16c17p-10 + r * (0x1.a01a01a01a01ap-13 +
      r * (0x1.a01a01a01a01ap-16 + r * (0x1.71de3a556c734p-19 + r * (0x1.27e4fb7789f5cp-22 +
      r * (0x1.ae64567f544e4p-26 + r * (0x1.1eed8eff8d898p-29 + r * 0x1.6124613a86d09p-33))))))))));
  return 1.0 + r + r * r * p;
}

double Exp(double x) {
  if (IsNaN(x)) return x;
  if (x > 709.79) return Inf;
  if (x < -745.2) return 0.0;
  const double n = RoundToInteger(x * InvLn2);
  const double r = (x - n * Ln2Hi) - n * Ln2Lo;
  return Scale(ExpKernel(r), static_cast<int>(n));
}

// 2^x: the integer part exactly, e to the rest.
double Exp2(double x) {
  if (IsNaN(x)) return x;
  if (x > 1024.5) return Inf;
  if (x < -1075.5) return 0.0;
  const double n = RoundToInteger(x);
  return Scale(ExpKernel((x - n) * Ln2), static_cast<int>(n));
}

// x = m * 2^e with m in [sqrt(1/2), sqrt(2)); x positive and finite.
struct Split {
  double m;
  int e;
};

Split SplitPositive(double x) {
  int extra = 0;
  if (x < 0x1p-1022) {  // subnormal: make it normal first
    x *= 0x1p54;
    extra = -54;
  }
  const std::uint64_t bits = BitCast<std::uint64_t>(x);
  int e = static_cast<int>(bits >> 52) - 1023 + extra;
  double m = BitCast<double>((bits & 0x000fffffffffffff) | 0x3ff0000000000000);
  if (m > 0x1.6a09e667f3bcdp+0) {  // sqrt(2)
    m *= 0.5;
    ++e;
  }
  return {m, e};
}

// ln m for m in [sqrt(1/2), sqrt(2)): 2 atanh(s) with s = (m - 1) / (m + 1), |s| < 0.172, to s^23.
double LogKernel(double m) {
  const double s = (m - 1.0) / (m + 1.0);
  const double z = s * s;
  const double p = 0x1.5555555555555p-2 + z * (0x1.999999999999ap-3 + z * (0x1.2492492492492p-3 +
      z * (0x1.c71c71c71c71cp-4 + z * (0x1.745d1745d1746p-4 + z * (0x1.3b13b13b13b14p-4 +
      z * (0x1.1111111111111p-4 + z * (0x1.e1e1e1e1e1e1ep-5 + z * (0x1.af286bca1af28p-5 +
      z * (0x1.8618618618618p-5 + z * 0x1.642c8590b2164p-5)))))))));
  return 2.0 * s + 2.0 * s * z * p;
}

// A logarithm of x where x has no finite one: NaN (NaN, below 0), -inf (0), +inf (+inf).
bool LogOfSpecial(double x, double& result) {
  if (IsNaN(x) || x == Inf) result = x;
  else if (x < 0.0) result = (x - x) / (x - x);
  else if (x == 0.0) result = -Inf;
  else return false;
  return true;
}

double Log(double x) {
  double special;
  if (LogOfSpecial(x, special)) return special;
  const Split sp = SplitPositive(x);
  return sp.e * Ln2Hi + (LogKernel(sp.m) + sp.e * Ln2Lo);
}

double Log2(double x) {
  double special;
  if (LogOfSpecial(x, special)) return special;
  const Split sp = SplitPositive(x);
  return sp.e + LogKernel(sp.m) * InvLn2;
}

// Whether y is an integer, and an odd one.
bool IsInteger(double y) { return Abs(y) >= 0x1p52 || RoundToInteger(y) == y; }
bool IsOddInteger(double y) { return Abs(y) < 0x1p53 && IsInteger(y) && RoundToInteger(y * 0.5) != y * 0.5; }

// x^y for float arguments, in double precision (exp of y ln x is exact enough for a float).
double PowOfFloats(double x, double y) {
  if (y == 0.0 || x == 1.0) return 1.0;
  if (IsNaN(x) || IsNaN(y)) return x + y;
  const double ax = Abs(x);
  if (Abs(y) == Inf) {
    if (ax == 1.0) return 1.0;
    return (ax < 1.0) == (y < 0.0) ? Inf : 0.0;
  }
  const bool odd = IsOddInteger(y);
  if (x == 0.0 || ax == Inf) {
    const bool large = (x == 0.0) == (y < 0.0);  // 0^-y and inf^y are infinite
    const double r = large ? Inf : 0.0;
    return odd && SignBit(x) ? -r : r;
  }
  if (x < 0.0 && !IsInteger(y)) return (x - x) / (x - x);
  const double r = Exp(y * Log(ax));
  return x < 0.0 && odd ? -r : r;
}

}  // namespace

extern "C" {

float sinf(float x) noexcept {
  double s, c;
  SinCos(x, &s, &c);
  return static_cast<float>(s);
}
float cosf(float x) noexcept {
  double s, c;
  SinCos(x, &s, &c);
  return static_cast<float>(c);
}
void sincosf(float x, float* s, float* c) noexcept {
  double sd, cd;
  SinCos(x, &sd, &cd);
  *s = static_cast<float>(sd);
  *c = static_cast<float>(cd);
}
float tanf(float x) noexcept { return static_cast<float>(Tan(x)); }
float asinf(float x) noexcept { return static_cast<float>(Asin(x)); }
float acosf(float x) noexcept { return static_cast<float>(Acos(x)); }
float atanf(float x) noexcept { return static_cast<float>(Atan(x)); }
float atan2f(float y, float x) noexcept { return static_cast<float>(Atan2(y, x)); }
float expf(float x) noexcept { return static_cast<float>(Exp(x)); }
float exp2f(float x) noexcept { return static_cast<float>(Exp2(x)); }
float logf(float x) noexcept { return static_cast<float>(Log(x)); }
float log2f(float x) noexcept { return static_cast<float>(Log2(x)); }
float powf(float x, float y) noexcept { return static_cast<float>(PowOfFloats(x, y)); }

double sin(double x) noexcept {
  double s, c;
  SinCos(x, &s, &c);
  return s;
}
double cos(double x) noexcept {
  double s, c;
  SinCos(x, &s, &c);
  return c;
}
void sincos(double x, double* s, double* c) noexcept { SinCos(x, s, c); }
double tan(double x) noexcept { return Tan(x); }
double atan(double x) noexcept { return Atan(x); }
double atan2(double y, double x) noexcept { return Atan2(y, x); }

}  // extern "C"
