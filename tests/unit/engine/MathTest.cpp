// Known cases for the vector, quaternion and matrix conventions the scene relies on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"

using namespace engine;

namespace {

// Fixes the conventions that the math types must share: angles are in degrees, y is up, and a
// positive turn about y carries z to x. Rotated vectors are compared per component within a
// tolerance. Rotations are mostly compared by the angle between them, because q and -q differ in
// their components but mean the same turn.
constexpr float kTol = 1e-4f;

void ExpectVecNear(const Vec3& a, const Vec3& b, float tol = kTol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(MathQuat, PositiveTurnAboutUpCarriesForwardToRight) {
    ExpectVecNear(Quat::AngleAxis(90, Vec3::Up()) * Vec3::Forward(), Vec3::Right());
    ExpectVecNear(Quat::AngleAxis(90, Vec3::Right()) * Vec3::Up(), Vec3::Forward());
    ExpectVecNear(Quat::AngleAxis(90, Vec3::Forward()) * Vec3::Right(), Vec3::Up());
    // A zero axis names no direction to turn about, so the vector comes back unchanged.
    ExpectVecNear(Quat::AngleAxis(30, Vec3::Zero()) * Vec3::Forward(), Vec3::Forward());
}

TEST(MathQuat, EulerOfMinusAltitudeAndAzimuthPlacesASkyPoint) {
    struct Case {
        float altDeg, azDeg;
    };
    const Case cases[] = {{0, 0}, {30, 45}, {-20, 200}, {89, 359}, {60, 90}, {10, 270}};
    // Rounding errors grow with the radius, hence the tolerance of 0.01 below in place of kTol.
    const float r = 777;
    for (const Case& c : cases) {
        // A positive turn about x tips z downwards, so the altitude is negated to raise the point.
        // Altitude 30 gives y = 777 * 0.5 = 388.5, and the azimuth then swings the point from z
        // towards x.
        Vec3 p = Quat::Euler(-c.altDeg, c.azDeg, 0) * Vec3(0, 0, r);
        float alt = c.altDeg * kDeg2Rad, az = c.azDeg * kDeg2Rad;
        ExpectVecNear(p, {r * std::cos(alt) * std::sin(az), r * std::sin(alt), r * std::cos(alt) * std::cos(az)},
                      0.01f);
    }
}

TEST(MathQuat, EulerAnglesReadBackInZeroTo360) {
    const Vec3 cases[] = {{10, 20, 30}, {350, 5, 270}, {-30, -45, -60}, {0, 180, 0}, {45, 0, 0}};
    for (const Vec3& e : cases) {
        Quat q = Quat::Euler(e);
        Vec3 back = q.EulerAngles();
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        // Different angle triples can describe one rotation, so the round trip compares the
        // rotations and not the angles with e.
        EXPECT_LT(Angle(Quat::Euler(back), q), 0.01f) << e.x << " " << e.y << " " << e.z;
    }
    ExpectVecNear(Quat::Euler(-30, -45, -60).EulerAngles(), {330, 315, 300}, 1e-3f);
}

TEST(MathQuat, FromToLookAndInverse) {
    ExpectVecNear(Quat::FromToRotation({1, 0, 0}, {0, 2, 0}) * Vec3(1, 0, 0), {0, 1, 0});
    // Opposite vectors have a zero cross product, which gives no turning axis, yet the result must
    // still be a half turn. The length of 3 plays no part.
    ExpectVecNear(Quat::FromToRotation({0, 0, 1}, {0, 0, -3}) * Vec3(0, 0, 1), {0, 0, -1});
    // A zero vector has no direction, and the answer is then exactly the identity, not a NaN.
    EXPECT_EQ(Quat::FromToRotation({0, 0, 0}, {1, 0, 0}), Quat::Identity());
    EXPECT_EQ(Quat::FromToRotation({1, 0, 0}, {0, 0, 0}), Quat::Identity());

    Quat look = Quat::LookRotation({1, 0, 0}, {0, 1, 0});
    ExpectVecNear(look * Vec3::Forward(), {1, 0, 0});
    ExpectVecNear(look * Vec3::Up(), {0, 1, 0});
    Quat q = Quat::Euler(12, 34, 56);
    ExpectVecNear(q.Inverse() * (q * Vec3(1, 2, 3)), {1, 2, 3});
}

TEST(MathQuat, SlerpAndLerpClampT) {
    Quat a = Quat::Identity(), b = Quat::AngleAxis(90, Vec3::Up());
    EXPECT_NEAR(Angle(Slerp(a, b, 0.5f), Quat::AngleAxis(45, Vec3::Up())), 0.0f, 0.05f);
    // Without the clamp, t = 2 would go on to 180 degrees, and t = -1 below would turn backwards
    // to -90.
    EXPECT_NEAR(Angle(Slerp(a, b, 2.0f), b), 0.0f, 0.05f);
    EXPECT_NEAR(Angle(Slerp(a, b, -1.0f), a), 0.0f, 0.05f);
    EXPECT_NEAR(Angle(Lerp(a, b, 5.0f), b), 0.0f, 0.05f);
    EXPECT_FLOAT_EQ(Lerp(0.0f, 10.0f, 1.5f), 10.0f);
}

TEST(MathVec, AnglesAndProjection) {
    EXPECT_NEAR(Angle({1, 0, 0}, {0, 1, 0}), 90.0f, kTol);
    // The third argument is the axis that decides the sign: z to x about y is positive, and
    // swapping the two vectors makes it negative.
    EXPECT_NEAR(SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.0f, kTol);
    EXPECT_NEAR(SignedAngle({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90.0f, kTol);
    EXPECT_EQ(Angle({0, 0, 0}, {1, 0, 0}), 0.0f);
    // The normal need not have unit length: with 5 as with 1, only the y part is removed.
    ExpectVecNear(ProjectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3});
    ExpectVecNear(Cross(Vec3::Up(), Vec3::Forward()), Vec3::Right());
}

TEST(MathMat4, TrsInverseAndPerspective) {
    Mat4 m = Mat4::TRS({1, 2, 3}, Quat::AngleAxis(90, Vec3::Up()), {2, 2, 2});
    // Scale comes first, then rotation, then translation: z = 1 grows to 2, turns to x = 2 and
    // moves by (1, 2, 3) to (3, 2, 3).
    ExpectVecNear(m.MultiplyPoint3x4({0, 0, 1}), {3, 2, 3});
    ExpectVecNear(m.Inverse().MultiplyPoint3x4({3, 2, 3}), {0, 0, 1});
    Mat4 p = Mat4::Perspective(60, 1.5f, 0.3f, 1000);
    // The view looks along positive z, and depth runs from -1 at the near plane to 1 at the far
    // plane.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, 0.3f}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, 1000}).z, 1.0f, 1e-4f);
    // A point on the upper edge of a 60° field lies at y = 1 in normalised device coordinates.
    EXPECT_NEAR(p.MultiplyPoint({0, std::tan(30 * kDeg2Rad) * 10, 10}).y, 1.0f, 1e-4f);
    Quat q = Quat::Euler(20, 40, 60);
    EXPECT_LT(Angle(Quat::FromRotationMatrix(Mat4::Rotate(q)), q), 0.01f);
}

TEST(MathColor, ParsesHex) {
    Color c;
    ASSERT_TRUE(Color::TryParseHex("#637581ff", c));
    // Each pair of hex digits is a byte divided by 255: 63 is 99, about 0.388, and ff gives an
    // alpha of 1.
    EXPECT_NEAR(c.r, 0x63 / 255.0f, 1e-6f);
    EXPECT_NEAR(c.a, 1.0f, 1e-6f);
    Color unchanged = Color::Red();
    // A failed parse leaves the output colour alone, both for a wrong number of digits and for a
    // character that is not a hex digit.
    EXPECT_FALSE(Color::TryParseHex("#12345", unchanged));
    EXPECT_FALSE(Color::TryParseHex("#zz0000", unchanged));
    EXPECT_EQ(unchanged, Color::Red());
}
