#include "engine/core/math.hpp"

namespace eng {

Quat Quat::LookRotation(Vec3 fwd, Vec3 up) {
  Vec3 f = fwd.Normalized();
  if (f.SqrLength() < 1e-12f) return Identity();
  Vec3 r = Vec3::Cross(up, f);
  if (r.SqrLength() < 1e-12f) r = Vec3::Cross(Vec3::Forward(), f);  // looking straight up or down
  r = r.Normalized();
  Vec3 u = Vec3::Cross(f, r);
  // Rows of the rotation matrix whose columns are r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float tr = m00 + m11 + m22;
  Quat q;
  if (tr > 0) {
    float s = std::sqrt(tr + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

namespace {
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f - 1e-4f) r = 0;
  return r;
}
}  // namespace

Vec3 Quat::EulerAngles() const {
  // Inverse of Y * X * Z: x = asin(-m12), y = atan2(m02, m22), z = atan2(m10, m11).
  Quat q = Normalized();
  float m12 = 2 * (q.y * q.z - q.w * q.x);
  float sx = Clamp(-m12, -1.0f, 1.0f);
  float ex = std::asin(sx);
  float ey, ez;
  if (std::fabs(sx) < 0.9999f) {
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Pitched straight up or down: yaw and roll turn about the same axis; all of it goes to yaw.
    float m01 = 2 * (q.x * q.y - q.w * q.z);
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    ey = std::atan2(sx > 0 ? m01 : -m01, m00);
    ez = 0;
  }
  return {Wrap360(ex * kRad2Deg), Wrap360(ey * kRad2Deg), Wrap360(ez * kRad2Deg)};
}

}  // namespace eng
