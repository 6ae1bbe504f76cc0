#include "panels/DlgUpdate/VersionNumber.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimSpace(std::string_view s) {
    while (!s.empty() && IsAsciiSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsAsciiSpace(s.back())) s.remove_suffix(1);
    return s;
}

// digits, optionally followed by one point and more digits.
bool IsPlainDecimal(std::string_view s) {
    const std::size_t point = s.find('.');
    const std::string_view whole = s.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : s.substr(point + 1);
    auto allDigits = [](std::string_view part) {
        for (char c : part) {
            if (!IsDigit(c)) return false;
        }
        return true;
    };
    if (whole.empty() || !allDigits(whole)) return false;
    return point == std::string_view::npos || (!fraction.empty() && allDigits(fraction));
}

}  // namespace

std::optional<float> ParseVersionNumber(std::string_view text) {
    text = TrimSpace(text);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text = TrimSpace(text.substr(3));
    if (!IsPlainDecimal(text)) return std::nullopt;
#if defined(__cpp_lib_to_chars)
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
#else
    // libc++ before 17 (the WebAssembly toolchain's) converts no floating point with from_chars; the C
    // library does the same for a plain decimal (the app never changes the "C" locale).
    const std::string copy(text);
    char* end = nullptr;
    const float value = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    return value;
#endif
}

std::string ShortestDecimal(float value) {
#if defined(__cpp_lib_to_chars)
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return ec == std::errc{} ? std::string(buffer, end) : std::string();
#else
    // The fewest fixed decimals that read back as the same float, as to_chars gives them.
    if (!std::isfinite(value)) return std::string();
    char buffer[64];
    for (int digits = 0; digits <= 45; ++digits) {
        const int n = std::snprintf(buffer, sizeof buffer, "%.*f", digits, static_cast<double>(value));
        if (n <= 0 || n >= static_cast<int>(sizeof buffer)) return std::string();
        if (std::strtof(buffer, nullptr) == value) return std::string(buffer, static_cast<std::size_t>(n));
    }
    return std::string();
#endif
}
