// A message window for failures that stop the app before its first frame (nothing else can show them).
#pragma once

#include <string>

namespace platform {

// Shows `text` in a window of its own with an OK button and waits for it; false (nothing shown) when
// there is no display.
bool ShowErrorWindow(const std::string& title, const std::string& text);

}  // namespace platform
