// The app's part of the automation dump ("app"): where the start-up stands, the global flags, the
// observer and the sky clock, and the time panel's state. Safe to call at any frame.
#pragma once

#include <nlohmann/json.hpp>

nlohmann::json DescribeAppState();
