// Release numbers as the update check reads them: one decimal number, digits with at most one
// point ("2", "1.5"), nothing else. Reading does not depend on the locale, takes the whole text
// (after trimming ASCII whitespace and a UTF-8 byte order mark) and gives only finite values, so
// "1.2.1", "1e9", "inf", "1,000" and "" are all unreadable.
#pragma once

#include <optional>
#include <string>
#include <string_view>

std::optional<float> ParseVersionNumber(std::string_view text);

// The shortest decimal text that reads back as `value` ("2", "1.2").
std::string ShortestDecimal(float value);
