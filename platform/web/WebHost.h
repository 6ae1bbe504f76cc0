// The host calls ("goHome", "getFocus", "openEE") on the page that embeds the app: the page may
// define `window.quorviaHost` with a function per method. A missing object or method, or one that
// throws, fails the call with HostCallError (which the app logs), as the desktop's missing host does.
// The page may call back into the app through `Module.quorviaHostMessage(method, argument)`.
#pragma once

#include "engine/device/HostActivity.h"

namespace platform {

class WebHost final : public engine::HostActivity {
public:
    WebHost();
    ~WebHost() override;
    void Call(const std::string& method) override;
};

}  // namespace platform
