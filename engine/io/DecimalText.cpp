#include "engine/io/DecimalText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine {

bool IsDecimalText(const std::string& text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            ++digits;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        if (i == start) return false;
    }
    return i == text.size();
}

std::optional<double> ParseDecimal(const std::string& text) {
    if (!IsDecimalText(text)) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    // The form is checked above; strtod reads it in the C locale's notation, which is the only one
    // the form allows (a point, never a comma).
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace engine
