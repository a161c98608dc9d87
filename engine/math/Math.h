#pragma once
// Small single-precision vector math for the engine: vectors, quaternions, 4x4 matrices.
// Conventions follow a left-handed, Y-up world: +Z forward, +X right; Euler angles in
// degrees applied Z, then X, then Y (roll, pitch, yaw).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

// Trigonometry of floats that gives the same bits on every C library. The C libraries'
// float versions (sinf, tanf, atan2f, ...) differ in the last bit between glibc and musl
// (the browser build's) for one argument in a hundred; evaluated in double and rounded
// once, they agree. The game's state uses these, so a run plays the same everywhere.
inline float Sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
inline float Cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
inline float Tan(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
inline float Asin(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
inline float Acos(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }
inline float Atan2(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }

// Rounds to the nearest integer, halves to even, saturating at the 32-bit range; NaN gives 0.
inline int32_t RoundToInt(double v) {
  if (std::isnan(v)) return 0;
  // Halves go to even under the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4.
  double r = std::nearbyint(v);
  // The range is tested before the cast because converting an out-of-range double to an integer is
  // undefined.
  if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}
// Saturating conversion of an already whole or truncated value.
inline int32_t SaturateToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}
// The sum is formed in 64 bits and then clamped, so 2147483647 plus 5 stays 2147483647 instead of
// wrapping.
inline int32_t SaturatingAdd(int32_t a, int64_t b) {
  int64_t r = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(r, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// NaN fails both comparisons and comes back as NaN.
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Lands exactly on the target once it is within reach, so repeated calls don't overshoot: from 0
// to 10 by 3 gives 3, 6, 9, 10.
inline float MoveTowards(float cur, float target, float maxDelta) {
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + (target > cur ? maxDelta : -maxDelta);
}

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  // Compares components exactly, without tolerance; TouchFeeder relies on this to tell a moved
  // finger from a resting one.
  bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(Vec3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  bool operator==(const Vec3&) const = default;
  float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // Vectors no longer than 1e-6 give zero instead of a division by almost nothing. Callers that
  // need a direction must check for that, as LookRotation does.
  Vec3 Normalized() const {
    float m = Magnitude();
    return m > 1e-6f ? *this / m : Vec3{};
  }
  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
};
inline Vec3 operator*(float s, Vec3 v) { return v * s; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters, as swapping the arguments flips the sign. Cross(Up, Forward) is Right, which
// LookRotation uses to build its axes.
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  t = Clamp01(t);
  return a + (b - a) * t;
}
// A factor outside 0..1 extrapolates: 1.5 ends half the distance beyond b.
inline Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline Vec3 MoveTowards(Vec3 cur, Vec3 target, float maxDelta) {
  Vec3 d = target - cur;
  float m = d.Magnitude();
  // The second test guards the division below when maxDelta is negative and the points coincide.
  if (m <= maxDelta || m < 1e-9f) return target;
  return cur + d / m * maxDelta;
}

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  bool operator==(const Vec4&) const = default;
};

struct Color {
  // A default colour is opaque white, so an effect whose colour is never set has full channels.
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};
inline Color Lerp(Color a, Color b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  bool operator==(const Quat&) const = default;
  static constexpr Quat Identity() { return {0, 0, 0, 1}; }

  // The product applies q first and then this rotation, so swapping the factors generally changes
  // the result.
  Quat operator*(Quat q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z, w * q.z + z * q.w + x * q.y - y * q.x,
            w * q.w - x * q.x - y * q.y - z * q.z};
  }
  // Gives the same result as q * v * inverse(q) with two cross products, provided the quaternion
  // has unit length. A 90 degree turn around Y takes +Z to +X.
  Vec3 operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Cross(u, v) * 2.0f;
    return v + t * w + Cross(u, t);
  }
  // Negating the vector part inverts a unit quaternion only; other lengths need Normalized first.
  Quat Inverse() const { return {-x, -y, -z, w}; }
  Quat Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    // A quaternion too short to carry a direction becomes no rotation.
    return m > 1e-9f ? Quat{x / m, y / m, z / m, w / m} : Identity();
  }

  static Quat AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    float h = degrees * kDeg2Rad * 0.5f;
    float s = Sin(h);
    return {n.x * s, n.y * s, n.z * s, Cos(h)};
  }
  // Rotation by z degrees around Z, then x around X, then y around Y.
  static Quat Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) * AngleAxis(zDeg, Vec3::Forward());
  }
  static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
  // Euler angles (degrees, each in [0, 360)) that Euler() turns back into this rotation.
  Vec3 EulerAngles() const;

  // Rotation whose forward (+Z) points along `forward` with `up` as close to up as possible.
  static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
};
inline float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float Angle(Quat a, Quat b) {
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : Acos(d) * 2.0f * kRad2Deg;
}
Quat Slerp(Quat a, Quat b, float t);
Quat RotateTowards(Quat from, Quat to, float maxDegrees);

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  // Because direction has unit length, d is a distance in the same units as origin.
  Vec3 GetPoint(float d) const { return origin + direction * d; }
};

// Column-major 4x4 matrix: m[col][row].
struct Mat4 {
  // Each inner group is a column, so m[3][0] to m[3][2] hold the translation. A default matrix is
  // the identity.
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  static Mat4 Identity() { return {}; }
  static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
  // Perspective projection for a left-handed view space looking down +Z; depth to [-1, 1].
  static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ);
  Mat4 operator*(const Mat4& o) const;
  Vec4 operator*(Vec4 v) const;
  Vec3 MultiplyPoint(Vec3 p) const;  // with perspective divide
  // Applies translation but drops w, which suits matrices from TRS, where w stays 1. A perspective
  // matrix needs MultiplyPoint.
  Vec3 MultiplyPoint3x4(Vec3 p) const;
  Vec3 MultiplyVector(Vec3 v) const;
  Mat4 Inverse() const;
};

}  // namespace engine
