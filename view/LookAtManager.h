// The view-change pass: whenever the view has turned or zoomed, it picks the (at most) three stars
// and three constellations nearest the centre of the view, tells each object when it joins or leaves
// that set (IStarName::Entry, Exit) so that its name is shown or hidden, and hands the field of view
// to the star levels and the nebula pictures.
//
// The pass is one frame-scheduled loop started by Start: it skips every third frame, waits for a
// change of the camera root's forward or the main camera's field of view, then works once. Cones
// are cosines of angles seen from the scene origin; directions are unit vectors. Main thread only.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Singleton.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"
#include "scene/SkyObjects.h"

class LookAtManager : public Singleton<LookAtManager> {
public:
    std::vector<StarObject*> Stars;                    // StarManager.Stars, brightest first
    std::vector<ConstellationObject*> Constellations;  // ConstellationLine.Stars
    engine::Vec3 CameraForward{0, 0, 1};               // the camera root's forward at the last pass
    float fieldOfView = 60.0f;                         // the main camera's field of view, degrees
    engine::Quat RootRotation = engine::Quat::Identity();  // the sky root's rotation at the last pass
    engine::NodeHandle RootTrans;                      // the sky root "Stars"
    std::vector<StarObject*> CurStars;                 // the stars named now (at most 3)
    std::vector<ConstellationObject*> CurConstellations;  // the constellations named now (at most 3)
    // Bookkeeping for the automation dump's "lookAt" section: how many passes ran and the engine
    // frame of the latest one (-1 before the first).
    int passCount = 0;
    long long lastPassFrame = -1;

    // Takes the collections and the nodes and starts the pass (not awaited).
    void Start();
    // Per frame from the main controller; the work is in the pass.
    void Update() {}

    // One pass's choice of stars (B1) and constellations (B2) for cones `starCone` and
    // `constellationCone` (cosines); calls Exit and Entry on the differences.
    void GetFrontStars(float angle);
    void GetFrontConstellation(float angle2);

    // The objects of `list` (in order) whose direction after `rotation` lies within the cone
    // (cosine above `cone`) of `forward`, their tempAngle set to that angle in degrees; the walk
    // stops after `stopAfter` matches (0: never). Then the nearest `keep`, nearest first.
    template <typename T>
    static std::vector<T*> Front(const std::vector<T*>& list, const engine::Quat& rotation, const engine::Vec3& forward,
                                 float cone, std::size_t stopAfter, std::size_t keep) {
        std::vector<T*> found;
        const engine::Vec3 f = forward.Normalized();
        for (T* item : list) {
            const engine::Vec3 v = rotation * item->pos;
            const float c = engine::Dot(v.Normalized(), f);
            if (c > cone) {
                item->tempAngle = engine::Angle(v, f);
                found.push_back(item);
                if (stopAfter && found.size() >= stopAfter) break;
            }
        }
        std::stable_sort(found.begin(), found.end(), [](const T* a, const T* b) { return a->tempAngle < b->tempAngle; });
        if (found.size() > keep) found.resize(keep);
        return found;
    }

private:
    friend class Singleton<LookAtManager>;
    LookAtManager() = default;
    engine::Task<void> ViewChangePass();
    bool ViewChanged() const;
    void RunPass();
};
