// Web GET requests. A request is made by the platform's WebClient and finishes later: the platform
// completes it during its poll on the main thread, so a request's state never changes while app code
// runs. Plain paths and file:// URLs read local files (status 200, or 404 with an error when the file
// cannot be read); that is how the app fetches its shipped catalogue.
//
// Every request carries its limits (WebLimits): a timeout and a cap on the body, so that no answer
// can hold a request forever or fill the memory. A body beyond the cap fails the request; so do more
// than kMaxRedirects redirects and a redirect from https to http (the platform clients enforce both).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What one request may take. A timeout <= 0 stands for the default.
struct WebLimits {
    static constexpr double kDefaultTimeoutSeconds = 30.0;
    static constexpr std::size_t kDefaultMaxBodyBytes = std::size_t{4} << 20;

    double timeoutSeconds = kDefaultTimeoutSeconds;
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
};

// Redirects a request follows before it fails.
inline constexpr int kMaxRedirects = 5;

class WebRequest {
public:
    WebRequest(std::string url, WebLimits limits);

    const std::string& Url() const { return m_url; }
    double TimeoutSeconds() const { return m_limits.timeoutSeconds; }
    std::size_t MaxBodyBytes() const { return m_limits.maxBodyBytes; }

    bool IsDone() const { return m_done; }
    // The HTTP status (200 for a local file that was read); 0 when no answer arrived.
    long Status() const { return m_status; }
    // Empty unless the request failed: no connection, timeout, unreadable file, HTTP status >= 400.
    const std::string& Error() const { return m_error; }
    // Done without an error.
    bool Succeeded() const { return m_done && m_error.empty(); }
    const std::vector<std::uint8_t>& Bytes() const { return m_body; }
    std::string Text() const { return std::string(m_body.begin(), m_body.end()); }

    // Platform side: each finishes the request; a finished request ignores further calls. A body
    // beyond the cap fails the request instead (its bytes are dropped).
    void Complete(long status, std::vector<std::uint8_t> body);
    void Fail(long status, std::string error);

private:
    std::string m_url;
    WebLimits m_limits;
    bool m_done = false;
    long m_status = 0;
    std::string m_error;
    std::vector<std::uint8_t> m_body;
};

class WebClient {
public:
    virtual ~WebClient() = default;
    // Starts a GET of `url` within `limits`. The request is never null; it finishes in a later poll (a
    // local file may finish at once).
    virtual std::shared_ptr<WebRequest> Get(const std::string& url, WebLimits limits = {}) = 0;
    // Finishes the requests whose answers have arrived; the platform calls it once per frame.
    virtual void Poll() {}
};

// Local files: whether `url` names one (a plain path or file://...), and its path.
bool IsLocalUrl(std::string_view url);
std::string LocalPathOf(std::string_view url);
// The message of a request failed by its body cap.
std::string BodyTooLargeError(std::size_t maxBodyBytes);
// Reads the file `request` names and finishes the request with it (a file beyond the cap fails it
// without being read).
void CompleteFromLocalFile(WebRequest& request);

}  // namespace engine
