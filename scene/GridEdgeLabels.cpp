#include "scene/GridEdgeLabels.h"

#include <cmath>

#include "engine/math/MathUtil.h"

namespace {

// A point of the walk along the screen's edges and the grid coordinates of its direction.
struct Sample {
    engine::Vec2 screen;
    float azimuth;   // grid azimuth, degrees 0 .. 360 (the grid formula's a)
    float altitude;  // grid altitude, degrees
    engine::Vec3 direction;
};

// Meridians closer than this to a pole are not labelled: they crowd together there.
constexpr float kPoleCapDeg = 75.0f;

// The grid azimuth a of the formula x = cos h cos a, z = cos h sin a, as a compass azimuth (north
// +z is 0, east +x is 90).
int CompassAzimuth(int gridAzimuth) { return ((90 - gridAzimuth) % 360 + 360) % 360; }

int Wrap360(int deg) { return ((deg % 360) + 360) % 360; }

}  // namespace

int GridStepForView(float viewDeg) {
    if (viewDeg <= 5.0f) return 1;
    if (viewDeg <= 12.0f) return 5;
    if (viewDeg <= 25.0f) return 10;
    return 20;
}

std::string RightAscensionText(double hours) {
    long minutes = std::lround(hours * 60.0);
    minutes = ((minutes % 1440) + 1440) % 1440;
    char text[16];
    std::snprintf(text, sizeof text, "%ldh%02ldm", minutes / 60, minutes % 60);
    return text;
}

std::string DeclinationText(int degrees) {
    return (degrees > 0 ? "+" : "") + std::to_string(degrees) + "°";
}

std::string DegreesText(int degrees) { return std::to_string(degrees) + "°"; }

std::vector<GridEdgeLabel> FindGridEdgeLabels(const GridEdgeView& view, const RightAscensionOf& raHours) {
    std::vector<GridEdgeLabel> labels;
    const float w = view.screen.x, h = view.screen.y, m = view.margin;
    if (!(w > 2 * m) || !(h > 2 * m) || !(view.fovDeg > 0)) return labels;
    const int step = GridStepForView(view.fovDeg);
    const float tanY = std::tan(0.5f * view.fovDeg * engine::kDeg2Rad), tanX = tanY * w / h;
    const engine::Vec3 forward = view.cameraRotation * engine::Vec3::Forward();
    const engine::Vec3 right = view.cameraRotation * engine::Vec3::Right();
    const engine::Vec3 up = view.cameraRotation * engine::Vec3::Up();
    const engine::Quat toGrid = view.gridRotation.Inverse();
    auto sampleAt = [&](engine::Vec2 p) {
        const float nx = 2.0f * p.x / w - 1.0f, ny = 2.0f * p.y / h - 1.0f;
        const engine::Vec3 d = (forward + right * (nx * tanX) + up * (ny * tanY)).Normalized();
        const engine::Vec3 g = toGrid * d;
        float az = std::atan2(g.z, g.x) * engine::kRad2Deg;
        if (az < 0) az += 360.0f;
        return Sample{p, az, std::asin(engine::Clamp(g.y, -1.0f, 1.0f)) * engine::kRad2Deg, d};
    };
    // The four edges, each walked from one corner to the next; labels on one edge keep apart.
    const engine::Vec2 corners[5] = {{m, m}, {w - m, m}, {w - m, h - m}, {m, h - m}, {m, m}};
    for (int e = 0; e < 4; ++e) {
        const engine::Vec2 a = corners[e], b = corners[e + 1];
        const float length = (b - a).Length();
        const int n = std::max(1, static_cast<int>(length / kSampleStep));
        const std::size_t firstOfEdge = labels.size();
        auto place = [&](engine::Vec2 at, std::string text) {
            for (std::size_t i = firstOfEdge; i < labels.size(); ++i) {
                if ((labels[i].screen - at).Length() < kMinSpacing) return;
            }
            labels.push_back({at, std::move(text)});
        };
        Sample prev = sampleAt(a);
        for (int i = 1; i <= n; ++i) {
            const Sample next = sampleAt(a + (b - a) * (static_cast<float>(i) / n));
            // A parallel: the altitude passes a multiple of the step (never the poles themselves).
            const float lo = std::min(prev.altitude, next.altitude), hi = std::max(prev.altitude, next.altitude);
            const int line = static_cast<int>(std::floor(hi / step)) * step;
            if (line > lo && line <= hi && std::abs(line) < 90) {
                const float t = (line - prev.altitude) / (next.altitude - prev.altitude);
                place(prev.screen + (next.screen - prev.screen) * t,
                      view.equatorial ? DeclinationText(line) : DegreesText(line));
            }
            // A meridian: the azimuth passes a multiple of the step, away from the poles.
            float delta = next.azimuth - prev.azimuth;
            if (delta > 180.0f) delta -= 360.0f;
            if (delta < -180.0f) delta += 360.0f;
            if (std::abs(prev.altitude) < kPoleCapDeg && std::abs(next.altitude) < kPoleCapDeg && std::abs(delta) < 30.0f) {
                const float from = prev.azimuth, to = prev.azimuth + delta;
                const float low = std::min(from, to), high = std::max(from, to);
                const int meridian = static_cast<int>(std::floor(high / step)) * step;
                if (meridian > low && meridian <= high) {
                    const float t = (meridian - from) / (to - from);
                    const engine::Vec2 at = prev.screen + (next.screen - prev.screen) * t;
                    if (view.equatorial) {
                        const engine::Vec3 d = (prev.direction + (next.direction - prev.direction) * t).Normalized();
                        place(at, raHours ? RightAscensionText(raHours(d)) : DegreesText(Wrap360(meridian)));
                    } else {
                        place(at, DegreesText(CompassAzimuth(Wrap360(meridian))));
                    }
                }
            }
            prev = next;
        }
    }
    return labels;
}
