/*
 * Supplies the arithmetic the engine shares: saturating integer operations, clamped interpolation,
 * vectors, quaternions and colours. Everything is a small value type or a pure inline function,
 * apart from the compound assignments on Vec3. Rotations build on each other: AngleAxis makes a
 * quaternion, the product chains them, and multiplying by a Vec3 applies the result. That last
 * step and Slerp expect unit quaternions.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// A stored count or balance can hold any int (a save, a script): sums and products on it stop
// at the type's ends instead of overflowing. Each is worked out wide, then brought back.
inline int ClampToInt(long long wide) {
  return static_cast<int>(std::clamp<long long>(wide, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}
inline int SaturatingAdd(int a, int b) {
  return ClampToInt(static_cast<long long>(a) + b);
}
inline int SaturatingSub(int a, int b) {
  return ClampToInt(static_cast<long long>(a) - b);
}
// The product of two ints fits in a long long: 100000 * 100000 is 10000000000 there and comes back
// as 2147483647.
inline int SaturatingMul(int a, int b) {
  return ClampToInt(static_cast<long long>(a) * b);
}

inline float Clamp01(float x) {
  return std::clamp(x, 0.0f, 1.0f);
}
// Lerp(10, 20, 0.25) gives 12.5, and a t of 1.5 counts as 1 and gives 20.
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  // Components are compared exactly, without a tolerance, so results of different calculations may
  // differ by rounding.
  friend bool operator==(Vec2 a, Vec2 b) = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 operator*(float s, Vec3 a) { return a * s; }
  friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  Vec3& operator+=(Vec3 b) { return *this = *this + b; }
  Vec3& operator-=(Vec3 b) { return *this = *this - b; }
  friend bool operator==(Vec3 a, Vec3 b) = default;

  float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // A vector too short to have a usable direction yields the zero vector instead of a division by
  // almost nothing.
  Vec3 Normalized() const {
    float m = Magnitude();
    return m > 1e-12f ? *this / m : Vec3{};
  }
  static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
  // Fraction t is clamped to [0, 1], so a large frame time never overshoots.
  static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
  // Returns the target itself once it is within reach, so repeated calls arrive exactly: with a
  // step of 3 towards x = 10, x goes 0, 3, 6, 9, 10. The test for zero distance keeps a negative
  // step from dividing by zero.
  static Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 d = to - from;
    float m = d.Magnitude();
    if (m <= maxStep || m == 0.0f) return to;
    return from + d / m * maxStep;
  }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
};

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quat Identity() { return {0, 0, 0, 1}; }
  // A quaternion holds half the angle, hence 360 rather than 180 in the conversion: 90 degrees
  // about z gives roughly (0, 0, 0.707, 0.707).
  static Quat AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    float half = degrees * 3.14159265358979f / 360.0f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
  }
  static Quat Euler(float xDeg, float yDeg, float zDeg) {
    // Applied z, then x, then y, as the scenes expect for 2D tilts.
    return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) *
           AngleAxis(zDeg, Vec3::Forward());
  }
  // The right operand is applied first: (a * b) * v turns v by b and then by a, so the order of
  // factors matters.
  friend Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  // Rotates without building a matrix, using two cross products. For 90 degrees about z and v =
  // (1, 0, 0), t is about (0, 1.414, 0); t * w adds (0, 1, 0) and the last cross product adds (-1,
  // 0, 0), leaving (0, 1, 0).
  friend Vec3 operator*(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vec3::Cross(u, t);
  }
  friend bool operator==(Quat a, Quat b) = default;
  // Dividing by the squared length makes this correct for quaternions that are not of unit length
  // too; the length must not be zero.
  Quat Inverse() const {
    float n = x * x + y * y + z * z + w * w;
    return {-x / n, -y / n, -z / n, w / n};
  }
  static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static Quat Normalize(Quat q) {
    float n = std::sqrt(Dot(q, q));
    return n > 1e-12f ? Quat{q.x / n, q.y / n, q.z / n, q.w / n} : Identity();
  }
  // Spherical interpolation along the shorter arc; t is clamped to [0, 1].
  static Quat Slerp(Quat a, Quat b, float t);
  // Angle of the rotation about z, in degrees; the 2D renderer needs no more.
  float ZDegrees() const;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color p, Color q) = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  // Squared, which is enough for comparing distances and spares the root; alpha weighs as much as
  // each colour channel.
  static float SqrDistance(Color p, Color q) {
    float dr = p.r - q.r, dg = p.g - q.g, db = p.b - q.b, da = p.a - q.a;
    return dr * dr + dg * dg + db * db + da * da;
  }
  static Color Lerp(Color p, Color q, float t) {
    t = Clamp01(t);
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
            p.a + (q.a - p.a) * t};
  }
};

inline Quat Quat::Slerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  float d = Dot(a, b);
  // A quaternion and its negation are the same rotation, so flipping b when the dot product is
  // negative picks the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(theta) approaches zero and would spoil the division below, so a
  // straight blend is normalized instead. This branch also catches a dot product that rounding
  // pushed above 1, for which acos has no result.
  if (d > 0.9995f) {
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t});
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

inline float Quat::ZDegrees() const {
  // Rotate the x axis and read its angle in the xy plane.
  Vec3 v = (*this) * Vec3::Right();
  // The result lies between -180 and 180, so a turn of 270 degrees reads as -90.
  return std::atan2(v.y, v.x) * 180.0f / 3.14159265358979f;
}

}  // namespace engine
