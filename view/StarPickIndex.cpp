/*
 * Groups stars by the level root they hang under, then finds the one closest in direction to a
 * tap. Build fills m_levels from the scene nodes, and Nearest reads those stored directions
 * together with the levels' present state. Build therefore has to run first, and again if the
 * level list or the stars change.
 */
#include "view/StarPickIndex.h"

#include "data/DataStarLevel.h"
#include "engine/math/Mat4.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "scene/SkyRules.h"
#include "scene/StarManager.h"

void StarPickIndex::Build(const StarManager& manager, const std::vector<StarObject*>& stars) {
    const auto& levels = manager.m_ListStarLevel;
    // Replaces earlier groups, so a repeated Build doesn't duplicate stars.
    m_levels.assign(levels.size(), {});
    // The level roots looked up once: a handle's lookup per star and level was most of the
    // start-up's last stage (12-19 ms for the catalogue's stars).
    std::vector<const engine::Node*> roots;
    roots.reserve(levels.size());
    for (const StarLevel& level : levels) roots.push_back(level.root.Get());
    for (StarObject* star : stars) {
        engine::Node* node = star ? star->trans.Get() : nullptr;
        if (!node || !node->Parent()) continue;
        for (std::size_t i = 0; i < roots.size(); ++i) {
            if (node->Parent() != roots[i]) continue;
            m_levels[i].push_back({star, node->LocalPosition().Normalized()});
            break;
        }
    }
}

std::size_t StarPickIndex::Size() const {
    std::size_t n = 0;
    for (const auto& level : m_levels) n += level.size();
    return n;
}

StarObject* StarPickIndex::Nearest(const StarManager& manager, const engine::Vec3& d, float& score) const {
    const auto& levels = manager.m_ListStarLevel;
    PickRules::Best best;
    StarObject* found = nullptr;
    long index = 0;
    // Both sizes are checked because the manager's list may differ in length from the one Build
    // saw.
    for (std::size_t i = 0; i < m_levels.size() && i < levels.size(); ++i) {
        const auto& entries = m_levels[i];
        const StarLevel& level = levels[i];
        engine::Node* root = level.root.Get();
        const bool fades = level.data && SkyRules::LevelFades(level.data->ViewMin, level.data->ViewMax);
        const engine::Material* material = level.mr ? level.mr->SharedMaterial().get() : nullptr;
        // A level that doesn't fade, or has no material, counts as fully opaque.
        const float alpha = fades && material ? material->GetFloat("_Alpha", 1.0f) : 1.0f;
        if (!root || !PickRules::LevelPickable(root->ActiveInHierarchy(), alpha)) {
            // Skipped stars still use up their numbers: after a skipped level of 5, the next
            // starts at 5.
            index += static_cast<long>(entries.size());
            continue;
        }
        // The tapped direction in the level root's frame: one transform for the whole level.
        const engine::Vec3 local = root->WorldToLocal().MultiplyVector(d).Normalized();
        for (const Entry& e : entries) {
            const long before = best.index;
            best.Offer(index++, engine::Dot(e.localDir, local));
            // Each index is offered once, so a changed best.index means this star has just won. If
            // no score exceeds 0, found stays null; applying a pick threshold is left to the
            // caller.
            if (best.index != before) found = e.star;
        }
    }
    score = best.score;
    return found;
}
