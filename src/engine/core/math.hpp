// Vectors, rotations and colours in the engine's convention: Y up, Z forward, left-handed,
// Euler angles in degrees applied Z, then X, then Y (so a yaw of 90 turns +Z into +X).
#pragma once
#include <algorithm>
#include <cmath>
#include <ostream>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

// The upper bound is applied last, so hi wins if lo is above it. A NaN in v passes through.
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// The tolerance is absolute, so large values need a larger eps. A NaN on either side never
// matches.
inline bool Approx(float a, float b, float eps = 1e-4f) { return std::fabs(a - b) <= eps; }

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  static float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  bool operator==(const Vec3&) const = default;
  float SqrLength() const { return x * x + y * y + z * z; }
  float Length() const { return std::sqrt(SqrLength()); }
  // A length of 1e-6 or less gives the zero vector instead of a division by almost nothing.
  // Callers can test for that zero, as Quat::LookRotation does.
  Vec3 Normalized() const {
    float l = Length();
    return l > 1e-6f ? *this / l : Vec3{};
  }
  static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Argument order sets the sign: Cross(Up, Forward) is Right, (1, 0, 0), and swapping them gives
  // (-1, 0, 0).
  static Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
  static Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  // Returns the target itself once it is within maxStep, so repeated calls arrive without
  // overshooting. From (0, 0, 0) towards (0, 0, 10) with maxStep 3 the result is (0, 0, 3).
  static Vec3 MoveTowards(Vec3 cur, Vec3 target, float maxStep) {
    Vec3 d = target - cur;
    float l = d.Length();
    if (l <= maxStep || l < 1e-6f) return target;
    return cur + d / l * maxStep;
  }
  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
};

inline Vec3 operator*(float s, Vec3 v) { return v * s; }
inline std::ostream& operator<<(std::ostream& os, Vec3 v) {
  return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
inline std::ostream& operator<<(std::ostream& os, Vec2 v) { return os << '(' << v.x << ", " << v.y << ')'; }
// Each axis is tested separately, so the distance between matching points can exceed eps.
inline bool Approx(Vec3 a, Vec3 b, float eps = 1e-3f) {
  return Approx(a.x, b.x, eps) && Approx(a.y, b.y, eps) && Approx(a.z, b.z, eps);
}

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quat Identity() { return {}; }

  // The axis may have any length above the Normalized cutoff. The half angle goes into the parts:
  // 90 degrees about Up gives y and w both about 0.7071.
  static Quat AngleAxis(float degrees, Vec3 axis) {
    Vec3 a = axis.Normalized();
    float h = degrees * kDeg2Rad * 0.5f, s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
  }
  // Z first, then X, then Y.
  static Quat Euler(Vec3 deg) {
    // A product applies its right-hand factor first, so the order of these factors is the
    // convention; EulerAngles inverts exactly this order.
    return AngleAxis(deg.y, Vec3::Up()) * AngleAxis(deg.x, Vec3::Right()) * AngleAxis(deg.z, Vec3::Forward());
  }
  static Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }

  Quat operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  // Gives q * v * inverse(q) with two cross products, which holds only for a unit quaternion. For
  // a yaw of 90 and v = (0, 0, 1), t is (1.414, 0, 0), t * w adds (1, 0, 0) and the last term adds
  // (0, 0, -1), leaving (1, 0, 0).
  Vec3 operator*(Vec3 v) const {
    Vec3 q{x, y, z};
    Vec3 t = Vec3::Cross(q, v) * 2.0f;
    return v + t * w + Vec3::Cross(q, t);
  }
  // Negating the vector part inverts only a unit quaternion; normalize first if the length may
  // have drifted.
  Quat Inverse() const { return {-x, -y, -z, w}; }
  Quat Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    return l > 1e-9f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
  }
  static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static float Angle(Quat a, Quat b) {
    // q and -q are the same rotation, hence the absolute value. The cap at 1 keeps rounding from
    // pushing acos out of its domain. A dot of 0.7071 gives 90 degrees, and the result stays
    // within 0 to 180.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
  }
  static Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    float d = Dot(a, b);
    // Flipping b keeps its rotation but makes the blend take the shorter way round.
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // For nearly equal rotations sin(th) approaches zero and the weights below would lose
    // precision, so a normalized straight blend stands in.
    if (d > 0.9995f) {
      return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
          .Normalized();
    }
    float th = std::acos(d), s = std::sin(th);
    // Halfway between rotations 90 degrees apart, th is 45 degrees and both weights are sin(22.5)
    // / sin(45), about 0.541.
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
  }
  // Rotation whose forward (+Z) is along fwd, keeping up as close to +Y as possible.
  static Quat LookRotation(Vec3 fwd, Vec3 up = Vec3::Up());
  // Euler angles in degrees, each in [0, 360).
  Vec3 EulerAngles() const;
};

// Near a dot of 1 acos is coarse: one float step below 1 already reads as about 0.04 degrees, so a
// much smaller tolerance could reject equal rotations.
inline bool Approx(Quat a, Quat b, float epsDeg = 0.05f) { return Quat::Angle(a, b) <= epsDeg; }

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  static Color Lerp(Color x, Color y, float t) {
    return {eng::LerpUnclamped(x.r, y.r, t), eng::LerpUnclamped(x.g, y.g, t), eng::LerpUnclamped(x.b, y.b, t),
            eng::LerpUnclamped(x.a, y.a, t)};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace eng
