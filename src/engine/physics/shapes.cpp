/*
 * Builds world-space shapes and answers how two of them touch and where a ray enters one. Spheres
 * and capsules are both a segment p0-p1 with a radius, a sphere having equal ends, so three
 * routines cover all pairs: BoxBox, BoxCore and CoreCore. Contact chooses between them and makes
 * the normal point from b towards a. Depth is positive for overlap and negative across a gap, and
 * a contact is reported while it stays above -margin.
 */
#include "engine/physics/shapes.hpp"

#include <cmath>
#include <limits>

namespace eng {
namespace {

float Comp(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
  Vec3 ab = b - a;
  float len2 = ab.SqrLength();
  // A sphere's segment has no length, and the division below would fail.
  if (len2 < 1e-12f) return a;
  float t = Clamp(Vec3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

// Closest points of segments p1-q1 and p2-q2 (c1 on the first, c2 on the second).
void ClosestSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
  // Finds s for the nearest points of the two lines, then the t that belongs to it. If t leaves 0
  // to 1 it is clamped and s is solved again for that end. For (0,0,0)-(4,0,0) and
  // (1,1,0)-(1,3,0), s is 0.25 and t is -0.5; t becomes 0, s stays 0.25, and the points are
  // (1,0,0) and (1,1,0).
  Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = d1.SqrLength(), e = d2.SqrLength(), f = Vec3::Dot(d2, r);
  float s = 0, t = 0;
  constexpr float kEps = 1e-12f;
  if (a <= kEps && e <= kEps) {
    c1 = p1;
    c2 = p2;
    return;
  }
  if (a <= kEps) {
    t = Clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = Vec3::Dot(d1, r);
    if (e <= kEps) {
      s = Clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = Vec3::Dot(d1, d2), denom = a * e - b * b;
      // Parallel segments make denom vanish; s then starts at 0 and the clamping of t below
      // corrects it where needed.
      s = denom > kEps ? Clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = Clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = Clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

// Clamps p to the box along each box axis and adds up the squared excess: 3 along an axis with
// half extent 1 adds 4. Inside the box the result is 0 and the closest point is p itself.
float SqDistPointBox(const WorldShape& box, Vec3 p, Vec3* closest) {
  Vec3 d = p - box.center, q = box.center;
  float sq = 0;
  for (int i = 0; i < 3; ++i) {
    float dist = Vec3::Dot(d, box.axis[i]), he = Comp(box.halfExtents, i);
    if (dist > he) {
      sq += (dist - he) * (dist - he);
      dist = he;
    } else if (dist < -he) {
      sq += (dist + he) * (dist + he);
      dist = -he;
    }
    q += box.axis[i] * dist;
  }
  if (closest) *closest = q;
  return sq;
}

// A box against a segment with a radius (sphere or capsule). The normal pushes the segment away
// from the box.
bool BoxCore(const WorldShape& box, Vec3 p0, Vec3 p1, float r, float margin, ShapeContact& out) {
  float bestT = 0;
  // A sphere has equal ends and needs no search.
  if ((p1 - p0).SqrLength() > 1e-12f) {
    // Distance to a convex set is convex along a line, so a golden-section search finds the minimum.
    auto f = [&](float t) { return SqDistPointBox(box, Vec3::LerpUnclamped(p0, p1, t), nullptr); };
    constexpr float kInvPhi = 0.6180339887f;
    float lo = 0, hi = 1;
    // With this ratio one of the two probes can be reused after each cut, so a round costs a
    // single evaluation. Forty rounds shrink the interval to about 4e-9 of its length, finer than
    // a float near 1 can tell.
    float x1 = hi - kInvPhi * (hi - lo), x2 = lo + kInvPhi * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 40; ++i) {
      if (f1 <= f2) {
        hi = x2;
        x2 = x1;
        f2 = f1;
        x1 = hi - kInvPhi * (hi - lo);
        f1 = f(x1);
      } else {
        lo = x1;
        x1 = x2;
        f1 = f2;
        x2 = lo + kInvPhi * (hi - lo);
        f2 = f(x2);
      }
    }
    bestT = 0.5f * (lo + hi);
    // The search only comes close to the ends, so they are tried exactly.
    if (f(0) <= f(bestT)) bestT = 0;
    if (f(1) < f(bestT)) bestT = 1;
  }
  Vec3 p = Vec3::LerpUnclamped(p0, p1, bestT), q;
  float sq = SqDistPointBox(box, p, &q);
  // Outside the box, the line from the closest point gives the normal. At zero distance it has no
  // direction, and the faces below decide instead.
  if (sq > 1e-12f) {
    float d = std::sqrt(sq);
    out.depth = r - d;
    if (out.depth <= -margin) return false;
    out.normal = (p - q) / d;
    out.point = q;
    return true;
  }
  // The segment reaches inside: push it out through the face that needs the least travel.
  float best = std::numeric_limits<float>::max();
  for (int i = 0; i < 3; ++i) {
    float l0 = Vec3::Dot(p0 - box.center, box.axis[i]), l1 = Vec3::Dot(p1 - box.center, box.axis[i]);
    float he = Comp(box.halfExtents, i);
    // The travel that brings the whole segment plus its radius past the face on either side. With
    // he 1, r 0.5 and ends at 0.8 and 2, up is 0.7 and down is 3.5.
    float up = he + r - std::min(l0, l1), down = he + r + std::max(l0, l1);
    if (up < best) {
      best = up;
      out.normal = box.axis[i];
    }
    if (down < best) {
      best = down;
      out.normal = -box.axis[i];
    }
  }
  out.depth = best;
  out.point = p;
  return true;
}

bool CoreCore(Vec3 a0, Vec3 a1, float ra, Vec3 b0, Vec3 b1, float rb, Vec3 fallback, float margin, ShapeContact& out) {
  Vec3 c1, c2;
  ClosestSegmentSegment(a0, a1, b0, b1, c1, c2);
  Vec3 d = c1 - c2;
  float len = d.Length();
  out.depth = ra + rb - len;
  if (out.depth <= -margin) return false;
  // When the cores cross or coincide there is no direction between them; the line between the
  // centres is used, and straight up if that vanishes too.
  out.normal = len > 1e-6f ? d / len : (fallback.SqrLength() > 1e-12f ? fallback.Normalized() : Vec3::Up());
  out.point = c2 + out.normal * rb;
  return true;
}

bool BoxBox(const WorldShape& a, const WorldShape& b, float margin, ShapeContact& out) {
  Vec3 t = a.center - b.center;
  float minOverlap = std::numeric_limits<float>::max();
  Vec3 bestAxis = Vec3::Up();
  auto test = [&](Vec3 L, bool edge) {
    float len2 = L.SqrLength();
    if (len2 < 1e-8f) return true;  // parallel edges: covered by the face axes
    // Cross products are not unit length, and overlaps can only be compared when measured along
    // unit axes.
    L = L / std::sqrt(len2);
    float ra = 0, rb = 0;
    for (int i = 0; i < 3; ++i) {
      ra += Comp(a.halfExtents, i) * std::fabs(Vec3::Dot(a.axis[i], L));
      rb += Comp(b.halfExtents, i) * std::fabs(Vec3::Dot(b.axis[i], L));
    }
    float dist = Vec3::Dot(t, L);
    float overlap = ra + rb - std::fabs(dist);
    // Face axes win near-ties, so resting contacts push out along a face.
    if (overlap + (edge ? 1e-3f : 0.0f) < minOverlap) {
      minOverlap = overlap;
      bestAxis = dist >= 0 ? L : -L;
    }
    return overlap > -margin;
  };
  for (int i = 0; i < 3; ++i)
    if (!test(a.axis[i], false) || !test(b.axis[i], false)) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!test(Vec3::Cross(a.axis[i], b.axis[j]), true)) return false;
  out.depth = minOverlap;
  out.normal = bestAxis;
  // The corner of a deepest in b, moved half way back out.
  Vec3 v = a.center;
  for (int i = 0; i < 3; ++i)
    v += a.axis[i] * (Comp(a.halfExtents, i) * (Vec3::Dot(a.axis[i], bestAxis) > 0 ? -1.0f : 1.0f));
  out.point = v + bestAxis * (std::max(minOverlap, 0.0f) * 0.5f);
  return true;
}

// Needs a unit d, which makes the leading factor of the quadratic 1. From 5 in front of the centre
// with radius 1, b is -5, cc is 24, disc is 1 and t is 4. The nearer root is negative when the
// sphere lies behind or the ray starts inside, and neither counts as a hit.
bool RaySphere(Vec3 c, float r, Vec3 o, Vec3 d, float& t) {
  Vec3 oc = o - c;
  float b = Vec3::Dot(oc, d), cc = oc.SqrLength() - r * r;
  float disc = b * b - cc;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  return t >= 0;
}

}  // namespace

WorldShape WorldShape::Box(Vec3 center, Quat rotation, Vec3 halfExtents) {
  WorldShape s;
  s.type = ShapeType::Box;
  s.center = center;
  s.axis[0] = rotation * Vec3::Right();
  s.axis[1] = rotation * Vec3::Up();
  s.axis[2] = rotation * Vec3::Forward();
  s.halfExtents = {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
  s.p0 = s.p1 = center;
  Vec3 e;
  // The world-aligned half size adds up how far each turned axis reaches: a cube with half extent
  // 1 turned 45 degrees about up reaches about 1.414 along x.
  for (int i = 0; i < 3; ++i) {
    float h = Comp(s.halfExtents, i);
    e += Vec3{std::fabs(s.axis[i].x), std::fabs(s.axis[i].y), std::fabs(s.axis[i].z)} * h;
  }
  s.boundsMin = center - e;
  s.boundsMax = center + e;
  return s;
}

WorldShape WorldShape::Sphere(Vec3 center, float radius) {
  WorldShape s = Capsule(center, center, radius);
  // Set after Capsule, so that RayIntersect leaves out the second end and the side.
  s.type = ShapeType::Sphere;
  return s;
}

WorldShape WorldShape::Capsule(Vec3 a, Vec3 b, float radius) {
  WorldShape s;
  s.type = ShapeType::Capsule;
  s.p0 = a;
  s.p1 = b;
  s.center = (a + b) * 0.5f;
  s.radius = std::fabs(radius);
  Vec3 r{s.radius, s.radius, s.radius};
  s.boundsMin = Vec3{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)} - r;
  s.boundsMax = Vec3{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)} + r;
  return s;
}

void WorldShape::Translate(Vec3 d) {
  center += d;
  p0 += d;
  p1 += d;
  boundsMin += d;
  boundsMax += d;
}

// A cheap test on world-aligned boxes that spares most of the work of Contact; bounds that just
// touch count as overlapping.
bool WorldShape::BoundsOverlap(const WorldShape& o, float margin) const {
  return boundsMin.x <= o.boundsMax.x + margin && o.boundsMin.x <= boundsMax.x + margin &&
         boundsMin.y <= o.boundsMax.y + margin && o.boundsMin.y <= boundsMax.y + margin &&
         boundsMin.z <= o.boundsMax.z + margin && o.boundsMin.z <= boundsMax.z + margin;
}

bool RayIntersect(const WorldShape& s, Vec3 o, Vec3 d, float maxDistance, RayShapeHit& out) {
  if (s.type == ShapeType::Box) {
    // Clips the ray against the three slabs of the box; it hits if the last entry comes no later
    // than the first exit. With half extents 1, a ray from (-5, 0, 0) along +x enters at 4 and
    // leaves at 6. Starting tMax at maxDistance rejects boxes out of reach.
    float tMin = 0, tMax = maxDistance;
    int enterAxis = -1;
    float enterSign = 1;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
      float lo = Vec3::Dot(o - s.center, s.axis[i]), ld = Vec3::Dot(d, s.axis[i]);
      float he = Comp(s.halfExtents, i);
      if (std::fabs(lo) > he) inside = false;
      if (std::fabs(ld) < 1e-9f) {
        // A ray parallel to a slab and outside it can never enter.
        if (std::fabs(lo) > he) return false;
        continue;
      }
      float t1 = (-he - lo) / ld, t2 = (he - lo) / ld;
      float sign = -1;  // entering through the -axis face
      // Swapped times mean the ray runs against the axis and comes in through the +axis face.
      if (t1 > t2) {
        std::swap(t1, t2);
        sign = 1;
      }
      if (t1 > tMin || enterAxis < 0) {
        if (t1 > tMin) tMin = t1;
        enterAxis = i;
        enterSign = sign;
      }
      tMax = std::min(tMax, t2);
      if (tMin > tMax) return false;
    }
    // A ray that starts within the box enters no face, so it reports no hit.
    if (inside || enterAxis < 0) return false;
    out.distance = tMin;
    out.normal = s.axis[enterAxis] * enterSign;
    return true;
  }
  // Sphere or capsule: reject rays that start inside.
  if ((o - ClosestOnSegment(s.p0, s.p1, o)).SqrLength() <= s.radius * s.radius) return false;
  float best = std::numeric_limits<float>::max();
  Vec3 bestCore;
  float t;
  // The nearest of up to three candidates wins: the sphere at each end and, for a capsule, the
  // cylinder side between them.
  if (RaySphere(s.p0, s.radius, o, d, t) && t < best) {
    best = t;
    bestCore = s.p0;
  }
  if (s.type == ShapeType::Capsule) {
    if (RaySphere(s.p1, s.radius, o, d, t) && t < best) {
      best = t;
      bestCore = s.p1;
    }
    Vec3 ba = s.p1 - s.p0, oa = o - s.p0;
    float baba = ba.SqrLength();
    if (baba > 1e-12f) {
      float bard = Vec3::Dot(ba, d), baoa = Vec3::Dot(ba, oa), rdoa = Vec3::Dot(d, oa), oaoa = oa.SqrLength();
      float a = baba - bard * bard, b = baba * rdoa - baoa * bard;
      float c = baba * oaoa - baoa * baoa - s.radius * s.radius * baba;
      float h = b * b - a * c;
      // a approaches zero when the ray runs along the axis; it can then only come in through an
      // end sphere.
      if (a > 1e-9f && h >= 0) {
        t = (-b - std::sqrt(h)) / a;
        float y = baoa + t * bard;
        // y is the place along the axis scaled by baba, so hits beyond either end are left to the
        // spheres.
        if (t >= 0 && y > 0 && y < baba && t < best) {
          best = t;
          bestCore = s.p0 + ba * (y / baba);
        }
      }
    }
  }
  if (best == std::numeric_limits<float>::max() || best > maxDistance) return false;
  out.distance = best;
  // bestCore is the core point beside the hit, so the normal points straight out of the surface.
  out.normal = (o + d * best - bestCore).Normalized();
  return true;
}

bool Contact(const WorldShape& a, const WorldShape& b, float margin, ShapeContact& out) {
  bool aBox = a.type == ShapeType::Box, bBox = b.type == ShapeType::Box;
  if (aBox && bBox) return BoxBox(a, b, margin, out);
  if (aBox) {
    if (!BoxCore(a, b.p0, b.p1, b.radius, margin, out)) return false;
    // BoxCore's normal pushes the round shape off the box. Here the round shape is b, so it is
    // flipped to point towards a; in the next case it already does.
    out.normal = -out.normal;
    return true;
  }
  if (bBox) return BoxCore(b, a.p0, a.p1, a.radius, margin, out);
  return CoreCore(a.p0, a.p1, a.radius, b.p0, b.p1, b.radius, a.center - b.center, margin, out);
}

}  // namespace eng
