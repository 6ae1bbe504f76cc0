#include "platform/desktop/CurlWebClient.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/log/Log.h"

namespace engine {

namespace {
struct Job {
    std::shared_ptr<WebRequest> request;  // touched by the main thread only
    std::string url;
    double timeoutSeconds = 30;
    // Results, written by the worker.
    long status = 0;
    std::vector<std::uint8_t> body;
    std::string error;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<std::vector<std::uint8_t>*>(user);
    body->insert(body->end(), data, data + size * count);
    return size * count;
}
}  // namespace

struct CurlWebClient::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Job>> queued;
    std::vector<std::shared_ptr<Job>> finished;
    std::vector<std::shared_ptr<Job>> inFlight;  // main thread's list of everything not yet finished
    std::atomic<bool> stopping{false};
    std::thread thread;

    static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Worker*>(user)->stopping.load() ? 1 : 0;
    }

    void Perform(Job& job) {
        CURL* curl = curl_easy_init();
        if (!curl) {
            job.error = "cannot start a web request";
            return;
        }
        char message[CURL_ERROR_SIZE] = {0};
        curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(job.timeoutSeconds * 1000.0));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &job.body);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Worker::Progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        const CURLcode rc = curl_easy_perform(curl);
        if (rc == CURLE_OK) {
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &job.status);
        } else if (rc == CURLE_OPERATION_TIMEDOUT) {
            job.error = "timeout after " + std::to_string(job.timeoutSeconds) + " s";
        } else {
            job.error = message[0] ? message : curl_easy_strerror(rc);
        }
        curl_easy_cleanup(curl);
    }

    void Loop() {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping.load() || !queued.empty(); });
                if (stopping.load()) return;
                job = queued.front();
                queued.pop_front();
            }
            Perform(*job);
            std::lock_guard lock(mutex);
            finished.push_back(std::move(job));
        }
    }
};

CurlWebClient::CurlWebClient() : m_worker(std::make_unique<Worker>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_worker->thread = std::thread([w = m_worker.get()] { w->Loop(); });
}

CurlWebClient::~CurlWebClient() {
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->stopping = true;
    }
    m_worker->wake.notify_all();
    if (m_worker->thread.joinable()) m_worker->thread.join();
    for (auto& job : m_worker->inFlight) job->request->Fail(0, "shut down");
    curl_global_cleanup();
}

std::shared_ptr<WebRequest> CurlWebClient::Get(const std::string& url, double timeoutSeconds) {
    auto request = std::make_shared<WebRequest>(url, timeoutSeconds);
    if (IsLocalUrl(url)) {
        CompleteFromLocalFile(*request);
        return request;
    }
    auto job = std::make_shared<Job>();
    job->request = request;
    job->url = url;
    job->timeoutSeconds = timeoutSeconds > 0 ? timeoutSeconds : 30.0;
    m_worker->inFlight.push_back(job);
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->queued.push_back(job);
    }
    m_worker->wake.notify_one();
    return request;
}

void CurlWebClient::Poll() {
    std::vector<std::shared_ptr<Job>> done;
    {
        std::lock_guard lock(m_worker->mutex);
        done.swap(m_worker->finished);
    }
    for (auto& job : done) {
        std::erase(m_worker->inFlight, job);
        if (job->error.empty()) {
            job->request->Complete(job->status, std::move(job->body));
        } else {
            job->request->Fail(job->status, job->error);
        }
    }
}

}  // namespace engine
