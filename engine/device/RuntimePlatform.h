// Which kind of device the app runs on, as the app asks for it ("on Android only ...").
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class RuntimePlatform { Android, iOS, WindowsEditor, Desktop, Web };

// "Android", "iOS", "WindowsEditor", "Desktop", "Web".
std::string_view ToString(RuntimePlatform p);
// The inverse of ToString, case-insensitive; nullopt for an unknown name.
std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view name);

}  // namespace engine
