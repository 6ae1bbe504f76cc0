// Decimal numbers typed by people (command lines): a sign, digits with at most one point, an optional
// exponent ("-33.87", "116.38", "1e2"), the whole text and nothing else. strtod alone also reads
// "0x10", "inf", "nan" and leading blanks, which are not numbers a user means.
#pragma once

#include <optional>
#include <string>

namespace engine {

// Whether `text` has the form above.
bool IsDecimalText(const std::string& text);

// The finite value of a decimal text, or nothing (wrong form, out of double range).
std::optional<double> ParseDecimal(const std::string& text);

}  // namespace engine
