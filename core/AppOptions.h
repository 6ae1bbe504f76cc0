// Settings given to the app on its command line that panels read (the desktop's `quorvia` sets
// them before the engine starts; tests set them directly). Each has a preference of the same
// meaning; the command line wins over the preference.
#pragma once

#include <string>

struct AppOptions {
    // --update-endpoint URL: the version service ("updateEndpoint").
    std::string updateEndpoint;
    // --update-page URL: the download page the update prompt opens ("updatePage").
    std::string updatePage;
    // --developer: the test panel's developer widgets are shown ("developerMode" = 1).
    bool developer = false;

    // The process-wide options.
    static AppOptions& Current() {
        static AppOptions options;
        return options;
    }
};
