/*
 * Builds the plain values a DrawCall carries: stream ids, per-instance rows and named uniforms.
 * None of it needs a device. Instances are stored by row while Mat4 is column-major, so
 * conversions go element by element through At.
 */
#include "engine/render/RenderDevice.h"

#include <algorithm>
#include <atomic>

namespace engine {

InstanceStream NewInstanceStream() {
    // Starts at 1 because 0 means no stream. Relaxed order is enough: only the uniqueness of the
    // number matters, and no other data is published with it.
    static std::atomic<InstanceStream> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

InstanceData InstanceData::FromMatrix(const Mat4& m, const Color& tint) {
    InstanceData d;
    // The fourth row is dropped, so `m` must be affine; Matrix() puts 0 0 0 1 back.
    for (int c = 0; c < 4; ++c) {
        d.row0[c] = m.At(0, c);
        d.row1[c] = m.At(1, c);
        d.row2[c] = m.At(2, c);
    }
    d.tint = tint;
    return d;
}

InstanceData InstanceData::FromTrs(const Vec3& t, const Quat& q, const Vec3& s, const Color& tint) {
    const float n2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Dividing by the squared length normalises without a square root: q = (0, 0, 1, 1) has n2 = 2
    // and k = 1, giving a quarter turn about z. A zero quaternion gives k = 0, hence no rotation.
    const float k = n2 > 0.0f ? 2.0f / n2 : 0.0f;
    const float xx = q.x * q.x * k, yy = q.y * q.y * k, zz = q.z * q.z * k;
    const float xy = q.x * q.y * k, xz = q.x * q.z * k, yz = q.y * q.z * k;
    const float wx = q.w * q.x * k, wy = q.w * q.y * k, wz = q.w * q.z * k;
    InstanceData d;
    // Each column is multiplied by one scale factor, so scaling happens before rotation.
    d.row0[0] = (1 - (yy + zz)) * s.x;
    d.row0[1] = (xy - wz) * s.y;
    d.row0[2] = (xz + wy) * s.z;
    d.row0[3] = t.x;
    d.row1[0] = (xy + wz) * s.x;
    d.row1[1] = (1 - (xx + zz)) * s.y;
    d.row1[2] = (yz - wx) * s.z;
    d.row1[3] = t.y;
    d.row2[0] = (xz - wy) * s.x;
    d.row2[1] = (yz + wx) * s.y;
    d.row2[2] = (1 - (xx + yy)) * s.z;
    d.row2[3] = t.z;
    d.tint = tint;
    return d;
}

Mat4 InstanceData::Matrix() const {
    Mat4 m;
    for (int c = 0; c < 4; ++c) {
        m.At(0, c) = row0[c];
        m.At(1, c) = row1[c];
        m.At(2, c) = row2[c];
        m.At(3, c) = c == 3 ? 1.0f : 0.0f;
    }
    return m;
}

UniformValue UniformValue::Float(std::string_view n, float v) {
    UniformValue u;
    u.name = n;
    u.type = Type::Float;
    u.value[0] = v;
    return u;
}

UniformValue UniformValue::Vector(std::string_view n, float x, float y, float z, float w) {
    UniformValue u;
    u.name = n;
    u.type = Type::Vec4;
    u.value[0] = x;
    u.value[1] = y;
    u.value[2] = z;
    u.value[3] = w;
    return u;
}

UniformValue UniformValue::Colour(std::string_view n, const Color& c) { return Vector(n, c.r, c.g, c.b, c.a); }

UniformValue UniformValue::Matrix(std::string_view n, const Mat4& m) {
    UniformValue u;
    u.name = n;
    u.type = Type::Mat4;
    std::copy(std::begin(m.m), std::end(m.m), u.value);
    return u;
}

UniformValue UniformValue::Sampler(std::string_view n, GpuTexture t) {
    UniformValue u;
    u.name = n;
    u.type = Type::Texture;
    u.texture = t;
    return u;
}

}  // namespace engine
