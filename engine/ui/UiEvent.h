// A list of listeners that a widget calls when something happens (a button's click, a scrollbar's
// value change). Listeners run in the order they were added; a listener added or removed while the
// event runs takes effect from the next call.
#pragma once

#include <functional>
#include <vector>

namespace engine {

template <typename... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        if (!listener) return 0;
        m_listeners.push_back({++m_nextId, std::move(listener)});
        return m_nextId;
    }
    void RemoveListener(int id) {
        for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
            if (it->id == id) {
                m_listeners.erase(it);
                return;
            }
        }
    }
    void RemoveAllListeners() { m_listeners.clear(); }
    std::size_t ListenerCount() const { return m_listeners.size(); }

    void Invoke(Args... args) const {
        if (m_listeners.empty()) return;
        // A copy, so that listeners may change the list.
        std::vector<Entry> snapshot = m_listeners;
        for (const Entry& e : snapshot) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> m_listeners;
    int m_nextId = 0;
};

}  // namespace engine
