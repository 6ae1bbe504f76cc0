// The host activity the app may run inside (the Android activity that embeds it): the app calls its
// methods by name, and the host may call back into the app with a method name and one text argument.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// The engine's error for a host call that could not be made (no host, unknown method, host failure).
// Callers catch it and log it.
class HostCallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HostActivity {
public:
    using MessageHandler = std::function<void(const std::string& method, const std::string& argument)>;

    virtual ~HostActivity() = default;

    // Calls the host's method `method` without arguments. Throws HostCallError when there is no host
    // or the call failed.
    virtual void Call(const std::string& method) = 0;

    // The app's receiver of calls from the host (one at a time; a new one replaces the old).
    void SetMessageHandler(MessageHandler handler) { m_handler = std::move(handler); }
    // Delivers a call from the host on the main thread; false when no receiver is set.
    bool DeliverMessage(const std::string& method, const std::string& argument) {
        if (!m_handler) return false;
        m_handler(method, argument);
        return true;
    }

private:
    MessageHandler m_handler;
};

// No host: every call fails with HostCallError (the desktop and the default).
class NoHostActivity final : public HostActivity {
public:
    void Call(const std::string& method) override;
};

// Records the calls; by default they succeed. Headless runs choose whether a host is there.
class RecordingHostActivity final : public HostActivity {
public:
    void Call(const std::string& method) override;
    void SetAvailable(bool available) { m_available = available; }
    bool Available() const { return m_available; }
    const std::vector<std::string>& Calls() const { return m_calls; }

private:
    bool m_available = true;
    std::vector<std::string> m_calls;
};

}  // namespace engine
