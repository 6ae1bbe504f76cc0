// Where the update check asks and what its "Yes" opens, from configuration only: the command line
// (AppOptions) or the preferences ("updateEndpoint", "updatePage"), and on Android the shipped
// endpoint when neither is set. Android checks always, the desktop only with an endpoint configured,
// other platforms never. Nothing from a response ever becomes an address.
//
// An address must be https, or plain http to the loopback (127.0.0.1 or [::1], for local tests);
// anything else is refused with a log line and no check is made.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/device/RuntimePlatform.h"

namespace engine {
class Preferences;
}
struct AppOptions;

struct UpdateAddresses {
    // Endpoint + "/version".
    std::string versionUrl;
    // The configured page, or endpoint + "/plombu/update.apk".
    std::string downloadUrl;
};

// The version service of a release build for Android; replace with the release's own service.
inline constexpr const char* kShippedUpdateEndpoint = "https://update.quorvia.invalid";

// Whether `url` may be asked or opened: https with a host, or http to 127.0.0.1 / [::1]; no spaces
// or control characters.
bool IsAllowedUpdateAddress(std::string_view url);

// The addresses for this run, or none when no check is to be made (the desktop without an endpoint,
// or a refused address, which is logged).
std::optional<UpdateAddresses> ResolveUpdateAddresses(engine::RuntimePlatform platform, const engine::Preferences& prefs,
                                                      const AppOptions& options);
