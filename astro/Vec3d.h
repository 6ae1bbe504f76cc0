// Double-precision vectors and 3 x 3 rotation matrices for the accurate sky: an apparent place needs
// more digits than the scene's floats carry before it becomes a direction on the sky sphere.
// Right-handed astronomical frames here (x to the equinox, z to the pole); the matrices act on column
// vectors.
#pragma once

#include <cmath>

namespace astro {

struct Vec3d {
    double x = 0, y = 0, z = 0;

    Vec3d operator+(const Vec3d& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3d operator-(const Vec3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3d operator*(double s) const { return {x * s, y * s, z * s}; }
    double Dot(const Vec3d& o) const { return x * o.x + y * o.y + z * o.z; }
    double Length() const { return std::sqrt(Dot(*this)); }
    Vec3d Normalized() const { return *this * (1.0 / Length()); }
};

struct Mat3d {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    Vec3d operator*(const Vec3d& v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    Mat3d operator*(const Mat3d& o) const {
        Mat3d r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
        return r;
    }
    Mat3d Transposed() const {
        Mat3d r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
        return r;
    }

    // Rotations of the frame (not of the vector) by `rad` about x, y and z: the R1, R2, R3 of the
    // astronomical literature. A vector's coordinates in the turned frame are R v.
    static Mat3d R1(double rad) {
        const double c = std::cos(rad), s = std::sin(rad);
        Mat3d r;
        r.m[1][1] = c, r.m[1][2] = s, r.m[2][1] = -s, r.m[2][2] = c;
        return r;
    }
    static Mat3d R2(double rad) {
        const double c = std::cos(rad), s = std::sin(rad);
        Mat3d r;
        r.m[0][0] = c, r.m[0][2] = -s, r.m[2][0] = s, r.m[2][2] = c;
        return r;
    }
    static Mat3d R3(double rad) {
        const double c = std::cos(rad), s = std::sin(rad);
        Mat3d r;
        r.m[0][0] = c, r.m[0][1] = s, r.m[1][0] = -s, r.m[1][1] = c;
        return r;
    }
};

inline constexpr double kPiD = 3.14159265358979323846;
inline constexpr double kDegD = kPiD / 180.0;
inline constexpr double kArcsecD = kDegD / 3600.0;

// (right ascension, declination) in radians of a direction; the right ascension in [0, 2 pi).
inline void ToSpherical(const Vec3d& v, double& ra, double& dec) {
    ra = std::atan2(v.y, v.x);
    if (ra < 0) ra += 2 * kPiD;
    dec = std::atan2(v.z, std::sqrt(v.x * v.x + v.y * v.y));
}
inline Vec3d FromSpherical(double ra, double dec, double r = 1.0) {
    const double c = std::cos(dec);
    return {r * c * std::cos(ra), r * c * std::sin(ra), r * std::sin(dec)};
}

}  // namespace astro
