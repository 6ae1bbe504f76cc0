// The generic base of the app's managers: one instance per type, created on first access and never
// destroyed.
//
//   class StarManager : public Singleton<StarManager> { ... };
//   StarManager::singleton().Start();
//
// The first access takes a lock of the type's own, tests again under the lock and only then creates
// the instance, so two threads that race for it still get one instance. If the constructor throws,
// the exception goes to the caller and nothing is kept: a later access tries again. Access after the
// instance exists takes no lock. A type with a private constructor names Singleton<T> its friend.
#pragma once

#include <atomic>
#include <mutex>

template <typename T>
class Singleton {
public:
    // The one instance of T, created on first use.
    static T& singleton() {
        T* instance = s_instance.load(std::memory_order_acquire);
        if (instance != nullptr) return *instance;
        std::lock_guard<std::mutex> lock(s_mutex);
        instance = s_instance.load(std::memory_order_relaxed);
        if (instance == nullptr) {
            instance = new T();  // a throw leaves s_instance null; never deleted by design
            s_instance.store(instance, std::memory_order_release);
        }
        return *instance;
    }

    // Whether the instance has been created (no creation happens here).
    static bool HasInstance() { return s_instance.load(std::memory_order_acquire) != nullptr; }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static inline std::atomic<T*> s_instance{nullptr};
    static inline std::mutex s_mutex;
};
