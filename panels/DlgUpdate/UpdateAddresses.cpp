/*
 * Turns configuration into the pair of addresses the update check uses, or into nothing when no
 * check should run. ResolveUpdateAddresses picks an endpoint, strips its trailing slashes, has
 * IsAllowedUpdateAddress judge it and only then appends the fixed paths. A configured page passes
 * the same test before it replaces the download address.
 */
#include "panels/DlgUpdate/UpdateAddresses.h"

#include "core/AppOptions.h"
#include "engine/device/Preferences.h"
#include "engine/log/Log.h"

namespace {

constexpr std::string_view kLog = "update";

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// `rest` (after "http://" + host) ends the authority or goes on with a port or a path.
bool EndsHost(std::string_view rest) { return rest.empty() || rest[0] == ':' || rest[0] == '/'; }

// The command line wins over the preferences; an empty option counts as not given.
std::string Configured(const std::string& option, const engine::Preferences& prefs, const std::string& key) {
    return option.empty() ? prefs.GetString(key) : option;
}

std::string WithoutTrailingSlashes(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

bool IsAllowedUpdateAddress(std::string_view url) {
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    if (StartsWith(url, "https://")) {
        const std::string_view rest = url.substr(8);
        return !rest.empty() && rest[0] != '/' && rest[0] != ':';
    }
    for (std::string_view loopback : {"http://127.0.0.1", "http://[::1]"}) {
        if (StartsWith(url, loopback) && EndsHost(url.substr(loopback.size()))) return true;
    }
    return false;
}

std::optional<UpdateAddresses> ResolveUpdateAddresses(engine::RuntimePlatform platform, const engine::Preferences& prefs,
                                                      const AppOptions& options) {
    if (platform != engine::RuntimePlatform::Android && platform != engine::RuntimePlatform::Desktop) return std::nullopt;
    std::string endpoint = Configured(options.updateEndpoint, prefs, "updateEndpoint");
    if (endpoint.empty()) {
        if (platform != engine::RuntimePlatform::Android) return std::nullopt;
        endpoint = kShippedUpdateEndpoint;
    }
    endpoint = WithoutTrailingSlashes(endpoint);
    if (!IsAllowedUpdateAddress(endpoint)) {
        engine::Log::Error(kLog, "update endpoint refused (https, or http to 127.0.0.1 only): " + endpoint);
        return std::nullopt;
    }
    UpdateAddresses addresses{endpoint + "/version", endpoint + "/plombu/update.apk"};
    const std::string page = Configured(options.updatePage, prefs, "updatePage");
    if (!page.empty()) {
        if (!IsAllowedUpdateAddress(page)) {
            engine::Log::Error(kLog, "update page refused (https, or http to 127.0.0.1 only): " + page);
            // A refused page cancels the whole check, even though the endpoint was accepted.
            return std::nullopt;
        }
        addresses.downloadUrl = page;
    }
    return addresses;
}
