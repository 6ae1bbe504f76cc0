// Web requests through the browser's fetch. A remote URL is fetched as it is (CORS applies: a
// server the app calls must allow the page's origin). A local path is read from the in-memory file
// system when the page preloaded it; a path below the asset root that was not preloaded (the
// catalogue, kept out of the preload so it downloads apart) is fetched from the site, "assets/..."
// beside the page.
//
// Every request keeps its limits: the timeout aborts it ("timeout after N s"), a body beyond the cap
// aborts it as soon as the declared length or the bytes read pass the cap. Redirects are the
// browser's to follow; it refuses an https page's request to http by itself (mixed content), and its
// own cap on redirects (20) stands in for kMaxRedirects, which fetch gives no way to count.
// Answers arrive in DOM callbacks and finish their requests in the next Poll.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/WebClient.h"

namespace platform {

class FetchWebClient final : public engine::WebClient {
public:
    // `assetRoot` is the in-memory folder the page's assets were preloaded to ("/assets").
    explicit FetchWebClient(std::string assetRoot);
    ~FetchWebClient() override;

    std::shared_ptr<engine::WebRequest> Get(const std::string& url, engine::WebLimits limits = {}) override;
    void Poll() override;

    // DOM side: a fetch ended (status 0 when no answer came).
    void Finished(int id, long status, std::vector<std::uint8_t> body, std::string error, bool bodyTooLarge, bool timedOut);

private:
    struct Answer {
        long status = 0;
        std::vector<std::uint8_t> body;
        std::string error;
    };
    void Start(const std::shared_ptr<engine::WebRequest>& request, const std::string& url);

    std::string m_assetRoot;
    int m_nextId = 1;
    std::map<int, std::shared_ptr<engine::WebRequest>> m_inFlight;
    std::map<int, Answer> m_answered;
};

}  // namespace platform
