#include "engine/math/Quat.h"

#include <cmath>

#include "engine/math/Mat4.h"

namespace engine {

Quat Quat::AngleAxis(float angleDeg, const Vec3& axis) {
    Vec3 n = axis.Normalized();
    if (n.LengthSq() == 0.0f) return Identity();
    float half = angleDeg * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) * AngleAxis(zDeg, Vec3::Forward());
}

Quat Quat::FromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 a = from.Normalized();
    Vec3 b = to.Normalized();
    if (a.LengthSq() == 0.0f || b.LengthSq() == 0.0f) return Identity();
    float d = Dot(a, b);
    if (d >= 1.0f - 1e-7f) return Identity();
    if (d <= -1.0f + 1e-7f) {
        // Opposite directions: a half turn about any axis perpendicular to `a`.
        Vec3 axis = Cross(Vec3::Right(), a);
        if (axis.LengthSq() < 1e-6f) axis = Cross(Vec3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Cross(a, b);
    // Half-angle form: q = (c, 1 + d) normalised; stable away from the opposite case above.
    Quat q{c.x, c.y, c.z, 1.0f + d};
    return q.Normalized();
}

Quat Quat::FromBasis(const Vec3& r, const Vec3& u, const Vec3& f) {
    // Matrix with columns r, u, f: m[row][col].
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::FromRotationMatrix(const Mat4& m) {
    return FromBasis({m.At(0, 0), m.At(1, 0), m.At(2, 0)}, {m.At(0, 1), m.At(1, 1), m.At(2, 1)},
                     {m.At(0, 2), m.At(1, 2), m.At(2, 2)});
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = forward.Normalized();
    if (f.LengthSq() == 0.0f) return Identity();
    Vec3 r = Cross(up, f);
    if (r.LengthSq() < 1e-12f) return FromToRotation(Vec3::Forward(), f);
    r = r.Normalized();
    Vec3 u = Cross(f, r);
    return FromBasis(r, u, f);
}

Vec3 Quat::EulerAngles() const {
    // Rotation matrix of q = qy * qx * qz: m12 = -sin x, m02 = sin y cos x, m22 = cos y cos x,
    // m10 = cos x sin z, m11 = cos x cos z.
    Quat q = Normalized();
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    float sx = Clamp(-m12, -1.0f, 1.0f);
    float xr = std::asin(sx);
    float yr, zr;
    if (std::fabs(sx) < 0.9999995f) {
        float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        yr = std::atan2(m02, m22);
        zr = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: z and y turn about the same axis; put it all into y.
        float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        yr = std::atan2(-m20, m00);
        zr = 0.0f;
    }
    return {WrapDegrees360(xr * kRad2Deg), WrapDegrees360(yr * kRad2Deg), WrapDegrees360(zr * kRad2Deg)};
}

Quat Quat::Normalized() const {
    float n = std::sqrt(NormSq());
    if (n < 1e-20f) return Identity();
    return {x / n, y / n, z / n, w / n};
}

Quat Quat::Inverse() const {
    float n = NormSq();
    if (n < 1e-20f) return Identity();
    return {-x / n, -y / n, -z / n, w / n};
}

Vec3 operator*(const Quat& q, const Vec3& v) {
    // v' = v + 2w (u x v) + 2 u x (u x v), u = (x, y, z).
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

float Angle(const Quat& a, const Quat& b) {
    float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Quat SlerpUnclamped(const Quat& a, const Quat& bIn, float t) {
    Quat b = bIn;
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    if (d > 0.9995f) {
        Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return q.Normalized();
    }
    float theta = std::acos(Clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quat Lerp(const Quat& a, const Quat& bIn, float t) {
    t = Clamp01(t);
    Quat b = Dot(a, bIn) < 0.0f ? Quat{-bIn.x, -bIn.y, -bIn.z, -bIn.w} : bIn;
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
}

}  // namespace engine
