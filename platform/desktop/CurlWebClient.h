// Web GET requests with libcurl on one worker thread. Get queues the request and returns at once; the
// worker performs requests one after another; Poll (main thread, once per frame) finishes the requests
// whose answers have arrived, so a request changes state only inside Poll. Plain paths and file://
// URLs are read on the main thread at once. The destructor aborts the request in flight and joins
// the worker; unfinished requests then fail with "shut down".
//
// Limits: http and https only; at most kMaxRedirects redirects, and none from https to http; the
// request's timeout over the whole exchange; the body cap checked against the announced length and
// again while the body arrives, so an oversized answer is cut off rather than stored.
#pragma once

#include <memory>
#include <string>

#include "engine/net/WebClient.h"

namespace engine {

class CurlWebClient final : public WebClient {
public:
    struct Options {
        // A PEM file of the certificates to trust instead of the system's (empty: the system's);
        // tests use it to trust the certificate of their own loopback server.
        std::string caFile;
    };

    CurlWebClient();
    explicit CurlWebClient(Options options);
    ~CurlWebClient() override;
    CurlWebClient(const CurlWebClient&) = delete;
    CurlWebClient& operator=(const CurlWebClient&) = delete;

    std::shared_ptr<WebRequest> Get(const std::string& url, WebLimits limits = {}) override;
    void Poll() override;

private:
    struct Worker;
    std::unique_ptr<Worker> m_worker;
};

}  // namespace engine
