/*
 * Converts rotations between quaternions, Euler angles and look directions, blends them, and
 * builds, multiplies and inverts 4x4 matrices. Nothing keeps state between calls, and degenerate
 * input such as a zero direction or a singular matrix gets a fallback value, not an error.
 * Matrices multiply column vectors, so in a product the right-hand factor acts first.
 */
#include "engine/math/Math.h"

namespace engine {

namespace {
float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative angle plus 360 rounds to exactly 360, which must become 0 to stay in [0, 360).
  if (a >= 360.0f) a -= 360.0f;
  return a;
}
}  // namespace

Vec3 Quat::EulerAngles() const {
  // Inverse of Y * X * Z: read the rotation matrix.
  Quat q = Normalized();
  float m12 = 2 * (q.y * q.z - q.w * q.x);  // row 1, col 2 (-sin x)
  float sx = -m12;
  // Rounding can push the sine just past 1, where Asin would give NaN.
  sx = std::clamp(sx, -1.0f, 1.0f);
  float ex, ey, ez;
  ex = Asin(sx);
  // Near straight up or down (beyond about 89.2 degrees) the terms used here shrink towards zero
  // and yaw and roll turn about the same axis. The other branch puts the whole turn in yaw: Euler
  // (90, 30, 10) reads back as about (90, 20, 0).
  if (std::fabs(sx) < 0.9999f) {
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    ey = Atan2(m02, m22);
    ez = Atan2(m10, m11);
  } else {
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    ey = Atan2(-m20, m00);
    ez = 0;
  }
  return {Wrap360(ex * kRad2Deg), Wrap360(ey * kRad2Deg), Wrap360(ez * kRad2Deg)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  if (f.SqrMagnitude() < 1e-12f) return Identity();
  Vec3 r = Cross(up, f);
  // With up parallel to forward the cross product vanishes, so world forward stands in for up, or
  // the X axis is taken directly if that is parallel too.
  if (r.SqrMagnitude() < 1e-12f)
    r = Cross(Vec3::Forward(), f).SqrMagnitude() > 1e-12f ? Cross(Vec3::Forward(), f) : Vec3::Right();
  r = r.Normalized();
  Vec3 u = Cross(f, r);
  // Matrix columns r, u, f -> quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float tr = m00 + m11 + m22;
  Quat q;
  // Each branch divides by a component that is well away from zero. A half turn about Y has trace
  // -1 and takes the m11 branch: s = 4, giving (0, 1, 0, 0).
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

Quat Slerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  float d = Dot(a, b);
  // q and -q are the same rotation; flipping one makes the blend take the shorter arc.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations Sin(th) approaches zero, so a normalized linear blend avoids
  // dividing by it.
  if (d > 0.9995f) {
    Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return r.Normalized();
  }
  float th = Acos(d);
  float s = Sin(th);
  float wa = Sin((1 - t) * th) / s, wb = Sin(t * th) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle <= 1e-4f) return to;
  // With 90 degrees between them and a limit of 30, t is 1/3; a limit above the angle stops at the
  // target.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Mat4 Mat4::TRS(Vec3 t, Quat r, Vec3 s) {
  Mat4 out;
  Vec3 cx = r * Vec3{s.x, 0, 0};
  Vec3 cy = r * Vec3{0, s.y, 0};
  Vec3 cz = r * Vec3{0, 0, s.z};
  out.m[0][0] = cx.x;
  out.m[0][1] = cx.y;
  out.m[0][2] = cx.z;
  out.m[0][3] = 0;
  out.m[1][0] = cy.x;
  out.m[1][1] = cy.y;
  out.m[1][2] = cy.z;
  out.m[1][3] = 0;
  out.m[2][0] = cz.x;
  out.m[2][1] = cz.y;
  out.m[2][2] = cz.z;
  out.m[2][3] = 0;
  out.m[3][0] = t.x;
  out.m[3][1] = t.y;
  out.m[3][2] = t.z;
  out.m[3][3] = 1;
  return out;
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float n, float f) {
  Mat4 p;
  float k = 1.0f / Tan(fovYDeg * kDeg2Rad * 0.5f);
  // A new Mat4 is the identity, and its leftover m[3][3] of 1 would be added to w.
  for (auto& c : p.m)
    for (float& v : c) v = 0;
  p.m[0][0] = k / aspect;
  p.m[1][1] = k;
  p.m[2][2] = (f + n) / (f - n);
  // Copies view z into w for the later divide. With n = 1 and f = 3, z = 1 maps to -1 and z = 3 to
  // 1.
  p.m[2][3] = 1;
  p.m[3][2] = -2 * f * n / (f - n);
  return p;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
      r.m[c][row] = s;
    }
  return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
          m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
          m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
  float w = std::fabs(r.w) > 1e-12f ? r.w : 1e-12f;
  return {r.x / w, r.y / w, r.z / w};
}
// Skips the divide, so it suits only matrices that leave w at 1, such as those from TRS.
Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
  Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
  return {r.x, r.y, r.z};
}
Vec3 Mat4::MultiplyVector(Vec3 v) const {
  Vec4 r = *this * Vec4{v.x, v.y, v.z, 0};
  return {r.x, r.y, r.z};
}

Mat4 Mat4::Inverse() const {
  // Gauss-Jordan on a row-major copy.
  float a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = m[c][r];
      a[r][c + 4] = r == c ? 1.0f : 0.0f;
    }
  for (int c = 0; c < 4; ++c) {
    int piv = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
    // A singular matrix, such as a TRS with a zero scale, yields the identity, which callers
    // cannot tell from a real inverse.
    if (std::fabs(a[piv][c]) < 1e-12f) return Identity();
    if (piv != c)
      for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[piv][k]);
    float d = a[c][c];
    for (int k = 0; k < 8; ++k) a[c][k] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      // Copied first, because the loop below overwrites a[r][c] with zero partway through.
      float f = a[r][c];
      if (f == 0) continue;
      for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
    }
  }
  Mat4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.m[c][r] = a[r][c + 4];
  return out;
}

}  // namespace engine
