// The stars grouped by the level that draws them, with each star's direction in its level root's
// frame, so that a tap is scored against the stars of the visibly drawn levels only, with one
// transform of the tapped direction per level and no node lookups.
//
// Star nodes never move within their level root (the sky clock turns the sky root above them), so
// the directions are taken once at start-up. Order: the levels in table order and, within a level,
// the stars in the order of StarManager.Stars (brightest first), which together is that list's
// order, so ties go to the earlier star of the list. Main thread only.
#pragma once

#include <vector>

#include "engine/math/Vec3.h"
#include "view/PickRules.h"

class StarObject;
class StarManager;

class StarPickIndex {
public:
    // Groups the stars of `stars` by their level in `manager`; stars whose node is gone or not below
    // a level root are left out.
    void Build(const StarManager& manager, const std::vector<StarObject*>& stars);
    // The best-scoring star of the levels drawn at least PickRules::kPickableLevelAlpha opaque, for
    // the unit scene direction `d`.
    StarObject* Nearest(const StarManager& manager, const engine::Vec3& d, float& score) const;
    std::size_t Size() const;

private:
    struct Entry {
        StarObject* star = nullptr;
        engine::Vec3 localDir;  // unit direction of the star node in its level root's frame
    };
    std::vector<std::vector<Entry>> m_levels;  // parallel to StarManager.m_ListStarLevel
};
