// The last few sprites used, by name: a bounded picture cache for a list that shows a handful of
// pictures at a time out of many (a search's results). Find and Put make an entry the most recent;
// Put beyond the capacity forgets the least recent one (a widget still showing it keeps it alive).
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace engine {

class Sprite;

class RecentSprites {
public:
    // At least one entry is kept.
    explicit RecentSprites(std::size_t capacity);

    // The sprite kept under `name`, or null.
    std::shared_ptr<Sprite> Find(std::string_view name);
    // Keeps `sprite` under `name` (replacing what was kept there).
    void Put(std::string_view name, std::shared_ptr<Sprite> sprite);
    std::size_t Size() const { return m_byName.size(); }
    std::size_t Capacity() const { return m_capacity; }
    void Clear();

private:
    using Entry = std::pair<std::string, std::shared_ptr<Sprite>>;
    std::size_t m_capacity;
    std::list<Entry> m_entries;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_byName;
};

}  // namespace engine
