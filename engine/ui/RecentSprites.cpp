/*
 * Pairs a list ordered by use with a map from name to list position, so lookup, reordering and
 * eviction need no scan. Both must hold the same names.
 */
#include "engine/ui/RecentSprites.h"

#include <algorithm>

#include "engine/ui/Sprite.h"

namespace engine {

RecentSprites::RecentSprites(std::size_t capacity) : m_capacity(std::max<std::size_t>(capacity, 1)) {}

std::shared_ptr<Sprite> RecentSprites::Find(std::string_view name) {
    const auto it = m_byName.find(std::string(name));
    if (it == m_byName.end()) return nullptr;
    // Splicing relinks the node without moving it, so the iterator stored in the map stays valid.
    m_entries.splice(m_entries.begin(), m_entries, it->second);
    return it->second->second;
}

void RecentSprites::Put(std::string_view name, std::shared_ptr<Sprite> sprite) {
    std::string key(name);
    if (const auto it = m_byName.find(key); it != m_byName.end()) {
        it->second->second = std::move(sprite);
        m_entries.splice(m_entries.begin(), m_entries, it->second);
        return;
    }
    m_entries.emplace_front(key, std::move(sprite));
    m_byName.emplace(std::move(key), m_entries.begin());
    if (m_entries.size() > m_capacity) {
        // The map entry goes first because its key is read from the list entry that pop_back
        // destroys.
        m_byName.erase(m_entries.back().first);
        m_entries.pop_back();
    }
}

void RecentSprites::Clear() {
    m_byName.clear();
    m_entries.clear();
}

}  // namespace engine
