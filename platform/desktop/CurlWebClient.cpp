/*
 * Runs web requests one at a time on a worker thread and delivers their results on the main
 * thread. Get queues a job, the worker performs it with curl and puts it on the finished list, and
 * Poll completes or fails the request. Results therefore arrive only while the main thread keeps
 * calling Poll. Local addresses bypass the worker and are answered inside Get. Destruction stops
 * the running transfer and fails whatever Poll has not yet delivered.
 */
#include "platform/desktop/CurlWebClient.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/log/Log.h"

namespace engine {

namespace {
// One thread uses a job's fields at a time: the main thread fills in the address and limits before
// queueing, the worker writes the results, and Poll reads them after taking the job from the
// finished list. The mutex around both lists makes each handover visible to the other thread.
struct Job {
    std::shared_ptr<WebRequest> request;  // touched by the main thread only
    std::string url;
    WebLimits limits;
    // Results, written by the worker.
    long status = 0;
    std::vector<std::uint8_t> body;
    bool bodyTooLarge = false;
    std::string error;
};

// The stored body never exceeds the limit, so the subtraction cannot wrap. With a limit of 1024
// and 1000 bytes stored, a chunk of 30 is more than the remaining 24 and is dropped whole.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    const std::size_t n = size * count;
    if (n > job->limits.maxBodyBytes - job->body.size()) {
        job->bodyTooLarge = true;
        return 0;  // curl stops the transfer with a write error
    }
    job->body.insert(job->body.end(), data, data + n);
    return n;
}

bool StartsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

// The mutex guards the queued and finished lists. The in-flight list needs no lock because the
// worker never touches it.
struct CurlWebClient::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Job>> queued;
    std::vector<std::shared_ptr<Job>> finished;
    std::vector<std::shared_ptr<Job>> inFlight;  // main thread's list of everything not yet finished
    std::atomic<bool> stopping{false};
    std::thread thread;
    CurlWebClient::Options options;

    // A nonzero result makes curl abort the transfer, so shutdown need not wait for a slow server
    // or the timeout. It runs without the mutex, hence the atomic flag.
    static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Worker*>(user)->stopping.load() ? 1 : 0;
    }

    // Called without the mutex held, so Get and Poll are not blocked during a transfer. An error
    // left empty means that a complete answer arrived, whatever its HTTP status.
    void Perform(Job& job) {
        CURL* curl = curl_easy_init();
        if (!curl) {
            job.error = "cannot start a web request";
            return;
        }
        // Must outlive the curl handle, which keeps a pointer to it. It starts empty so the code
        // below can tell when curl wrote no detail and use the generic text instead.
        char message[CURL_ERROR_SIZE] = {0};
        curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
        // A request that began encrypted stays encrypted through its redirects.
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, StartsWith(job.url, "https:") ? "https" : "http,https");
        // Keeps curl from using signals for timeouts, which is unsuitable off the main thread.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(job.limits.timeoutSeconds * 1000.0));
        // Refuses a body whose announced length is over the limit; WriteBody covers answers that
        // announce none.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.limits.maxBodyBytes));
        if (!options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &job);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
        // Curl calls the progress function only when this is 0.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Worker::Progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        const CURLcode rc = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &job.status);
        if (rc == CURLE_OK) {
            // The answer is complete; an error status is judged by WebRequest::Complete.
        } else if (rc == CURLE_OPERATION_TIMEDOUT) {
            job.error = "timeout after " + std::to_string(job.limits.timeoutSeconds) + " s";
        } else if (rc == CURLE_FILESIZE_EXCEEDED || (rc == CURLE_WRITE_ERROR && job.bodyTooLarge)) {
            job.error = BodyTooLargeError(job.limits.maxBodyBytes);
        } else if (rc == CURLE_TOO_MANY_REDIRECTS) {
            job.error = "more than " + std::to_string(kMaxRedirects) + " redirects";
        } else if (rc == CURLE_UNSUPPORTED_PROTOCOL) {
            job.error = std::string("refused address or redirect (") + (message[0] ? message : curl_easy_strerror(rc)) + ")";
        } else {
            job.error = message[0] ? message : curl_easy_strerror(rc);
        }
        curl_easy_cleanup(curl);
    }

    // Stopping is tested before the queue, so jobs still waiting at shutdown are not performed.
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

CurlWebClient::CurlWebClient() : CurlWebClient(Options{}) {}

// The options and curl's global state must be ready before the thread starts, since the worker
// uses both without a lock.
CurlWebClient::CurlWebClient(Options options) : m_worker(std::make_unique<Worker>()) {
    m_worker->options = std::move(options);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_worker->thread = std::thread([w = m_worker.get()] { w->Loop(); });
}

// The flag is set under the mutex so that the worker cannot miss the wake-up between testing its
// condition and going to sleep. After the join no other thread uses the jobs, and those finished
// but not yet polled fail as well.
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

std::shared_ptr<WebRequest> CurlWebClient::Get(const std::string& url, WebLimits limits) {
    auto request = std::make_shared<WebRequest>(url, limits);
    if (IsLocalUrl(url)) {
        CompleteFromLocalFile(*request);
        return request;
    }
    auto job = std::make_shared<Job>();
    job->request = request;
    job->url = url;
    job->limits = WebLimits{request->TimeoutSeconds(), request->MaxBodyBytes()};
    m_worker->inFlight.push_back(job);
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->queued.push_back(job);
    }
    m_worker->wake.notify_one();
    return request;
}

// Swapping the list out keeps the lock short and leaves the mutex free while requests complete, so
// code reached from there can call Get.
void CurlWebClient::Poll() {
    std::vector<std::shared_ptr<Job>> done;
    {
        std::lock_guard lock(m_worker->mutex);
        done.swap(m_worker->finished);
    }
    for (auto& job : done) {
        std::erase(m_worker->inFlight, job);
        // A 404 with no transfer error goes to Complete, which judges the status; Fail is for
        // transfers that broke off.
        if (job->error.empty()) {
            job->request->Complete(job->status, std::move(job->body));
        } else {
            job->request->Fail(job->status, job->error);
        }
    }
}

}  // namespace engine
