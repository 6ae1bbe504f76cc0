#include "platform/web/WebHost.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace {

platform::WebHost* g_host = nullptr;

// Null when the call was made; else why not (malloc'd, for the caller to free).
EM_JS(char*, quorvia_host_call, (const char* method), {
    const name = UTF8ToString(method);
    const host = window.quorviaHost;
    if (!host || typeof host[name] !== "function") {
        return allocateUTF8("the page defines no quorviaHost." + name);
    }
    try {
        host[name]();
        return 0;
    } catch (e) {
        return allocateUTF8("quorviaHost." + name + " failed: " + e);
    }
});

}  // namespace

// The page's calls into the app.
extern "C" EMSCRIPTEN_KEEPALIVE int quorvia_host_message(const char* method, const char* argument) {
    return g_host && g_host->DeliverMessage(method ? method : "", argument ? argument : "") ? 1 : 0;
}

namespace platform {

WebHost::WebHost() { g_host = this; }

WebHost::~WebHost() {
    if (g_host == this) g_host = nullptr;
}

void WebHost::Call(const std::string& method) {
    char* failure = quorvia_host_call(method.c_str());
    if (!failure) return;
    const std::string why(failure);
    std::free(failure);
    throw engine::HostCallError(why);
}

}  // namespace platform
