// Opening an address in the system browser.
#pragma once

#include <string>
#include <vector>

namespace engine {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Asks the system to open `url`; returns false (and logs) when that could not be done.
    virtual bool OpenUrl(const std::string& url) = 0;
};

// Keeps the addresses instead of opening them (headless runs and tests).
class RecordingUrlOpener final : public UrlOpener {
public:
    bool OpenUrl(const std::string& url) override {
        m_opened.push_back(url);
        return true;
    }
    const std::vector<std::string>& Opened() const { return m_opened; }

private:
    std::vector<std::string> m_opened;
};

}  // namespace engine
