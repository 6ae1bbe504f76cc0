/*
 * Runs web requests through the browser's fetch and hands their results back when the app calls
 * Poll. Get either completes a request from the in-memory files or passes it to Start, which files
 * it under a number and launches the JavaScript half. When the fetch ends, quorvia_fetch_done
 * copies the result out of the malloc'd buffers, and Finished keeps it as an answer under the same
 * number. Poll then pairs the answers with the waiting requests and completes or fails them.
 */
#include "platform/web/FetchWebClient.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <filesystem>

namespace {

// The C callback carries no object pointer, so answers go to the client constructed last.
platform::FetchWebClient* g_client = nullptr;

// Starts fetch(url); its end calls quorvia_fetch_done with the body (malloc'd, for C++ to free).
// A request the page started early (web/index.html's Module.quorviaPrefetched, keyed by the same
// address) is taken over instead, once.
EM_JS(void, quorvia_fetch_start, (int id, const char* urlText, double timeoutMs, double maxBytes), {
    const url = UTF8ToString(urlText);
    const early = Module.quorviaPrefetched && Module.quorviaPrefetched[url];
    if (early) delete Module.quorviaPrefetched[url];
    const controller = early ? early.controller : new AbortController();
    let timedOut = false, done = false;
    const timer = setTimeout(() => { timedOut = true; controller.abort(); }, timeoutMs);
    const finish = (status, bytes, error, tooLarge) => {
        if (done) return;
        done = true;
        clearTimeout(timer);
        let pointer = 0;
        const length = bytes ? bytes.length : 0;
        if (length > 0) {
            // The allocation may grow the memory and replace the HEAPU8 view, so the copy has to
            // come after it.
            pointer = _malloc(length);
            HEAPU8.set(bytes, pointer);
        }
        const message = allocateUTF8(error || "");
        _quorvia_fetch_done(id, status, pointer, length, message, tooLarge ? 1 : 0, timedOut ? 1 : 0);
    };
    (early ? early.response : fetch(url, { signal: controller.signal, redirect: "follow", credentials: "same-origin" }))
        .then(async (response) => {
            const declared = Number(response.headers.get("Content-Length") || 0);
            if (declared > maxBytes) {
                controller.abort();
                finish(response.status, null, "", true);
                return;
            }
            const chunks = [];
            let total = 0;
            const reader = response.body.getReader();
            for (;;) {
                // The declared length is only a first filter: a missing header counts as 0, and a
                // compressed answer declares fewer bytes than the reader yields. The running total
                // is therefore checked on each part.
                const part = await reader.read();
                if (part.done) break;
                total += part.value.length;
                if (total > maxBytes) {
                    controller.abort();
                    finish(response.status, null, "", true);
                    return;
                }
                chunks.push(part.value);
            }
            const body = new Uint8Array(total);
            let at = 0;
            for (const chunk of chunks) {
                // Parts of 3 and 5 bytes make a total of 8 and land at offsets 0 and 3.
                body.set(chunk, at);
                at += chunk.length;
            }
            finish(response.status, body, "", false);
        })
        .catch((e) => finish(0, null, String(e && e.message ? e.message : e), false));
});

}  // namespace

// Owns both buffers from here on and frees them even when no client is left to take the answer. An
// empty body arrives as a null pointer.
extern "C" EMSCRIPTEN_KEEPALIVE void quorvia_fetch_done(int id, int status, std::uint8_t* body, int length,
                                                       char* error, int tooLarge, int timedOut) {
    std::vector<std::uint8_t> bytes(body, body + (body ? length : 0));
    std::string message(error ? error : "");
    std::free(body);
    std::free(error);
    if (g_client) g_client->Finished(id, status, std::move(bytes), std::move(message), tooLarge != 0, timedOut != 0);
}

namespace platform {

FetchWebClient::FetchWebClient(std::string assetRoot) : m_assetRoot(std::move(assetRoot)) { g_client = this; }

// A request whose answer is stored but not yet polled is still in m_inFlight, so it fails here
// with the rest. The global is cleared only if a newer client has not replaced it.
FetchWebClient::~FetchWebClient() {
    if (g_client == this) g_client = nullptr;
    for (auto& [id, request] : m_inFlight) request->Fail(0, "shut down");
}

std::shared_ptr<engine::WebRequest> FetchWebClient::Get(const std::string& url, engine::WebLimits limits) {
    auto request = std::make_shared<engine::WebRequest>(url, limits);
    if (!engine::IsLocalUrl(url)) {
        Start(request, url);
        return request;
    }
    const std::string path = engine::LocalPathOf(url);
    std::error_code ec;
    const std::string prefix = m_assetRoot + "/";
    // With the root "/assets", a missing "/assets/a/b.json" is fetched as "assets/a/b.json". Other
    // missing paths go on to the local read below.
    if (!std::filesystem::exists(path, ec) && path.rfind(prefix, 0) == 0 && path.find("..") == std::string::npos) {
        // An asset the page did not preload: the site serves it beside the page.
        Start(request, "assets/" + path.substr(prefix.size()));
        return request;
    }
    engine::CompleteFromLocalFile(*request);
    return request;
}

void FetchWebClient::Start(const std::shared_ptr<engine::WebRequest>& request, const std::string& url) {
    const int id = m_nextId++;
    // Filed before the fetch starts, so that Finished can find the number.
    m_inFlight[id] = request;
    quorvia_fetch_start(id, url.c_str(), request->TimeoutSeconds() * 1000.0, static_cast<double>(request->MaxBodyBytes()));
}

void FetchWebClient::Finished(int id, long status, std::vector<std::uint8_t> body, std::string error, bool bodyTooLarge,
                              bool timedOut) {
    auto it = m_inFlight.find(id);
    if (it == m_inFlight.end()) return;
    Answer a{status, std::move(body), std::move(error)};
    // A timeout ends the fetch by aborting it, so the browser's abort message is replaced by one
    // that names the limit.
    if (timedOut) {
        a.error = "timeout after " + std::to_string(it->second->TimeoutSeconds()) + " s";
    } else if (bodyTooLarge) {
        a.error = engine::BodyTooLargeError(it->second->MaxBodyBytes());
    } else if (status == 0 && a.error.empty()) {
        a.error = "no answer";
    }
    m_answered[id] = std::move(a);
}

void FetchWebClient::Poll() {
    std::map<int, Answer> answered;
    // Swapping first means the loop walks a private map; an answer stored meanwhile waits for the
    // next Poll.
    answered.swap(m_answered);
    for (auto& [id, a] : answered) {
        auto it = m_inFlight.find(id);
        if (it == m_inFlight.end()) continue;
        std::shared_ptr<engine::WebRequest> request = std::move(it->second);
        m_inFlight.erase(it);
        if (a.error.empty()) {
            request->Complete(a.status, std::move(a.body));  // an error status fails it there
        } else {
            request->Fail(a.status, a.error);
        }
    }
}

}  // namespace platform
