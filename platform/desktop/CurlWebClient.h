// Web GET requests with libcurl on one worker thread. Get queues the request and returns at once; the
// worker performs requests one after another; Poll (main thread, once per frame) finishes the requests
// whose answers have arrived, so a request changes state only inside Poll. Plain paths and file://
// URLs are read on the main thread at once. The destructor aborts the request in flight and joins
// the worker; unfinished requests then fail with "shut down".
#pragma once

#include <memory>

#include "engine/net/WebClient.h"

namespace engine {

class CurlWebClient final : public WebClient {
public:
    CurlWebClient();
    ~CurlWebClient() override;
    CurlWebClient(const CurlWebClient&) = delete;
    CurlWebClient& operator=(const CurlWebClient&) = delete;

    std::shared_ptr<WebRequest> Get(const std::string& url, double timeoutSeconds = 30.0) override;
    void Poll() override;

private:
    struct Worker;
    std::unique_ptr<Worker> m_worker;
};

}  // namespace engine
