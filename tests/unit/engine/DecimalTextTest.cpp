// Decimal numbers as people type them on a command line, and the texts strtod would take but a
// person does not mean as a number.
#include <gtest/gtest.h>

#include "engine/io/DecimalText.h"

namespace {

TEST(DecimalText, TakesDecimalFormsAndRefusesTheRest) {
    const struct {
        const char* text;
        bool accepted;
        double value;
    } cases[] = {
        {"39.9", true, 39.9},     {"-33.87", true, -33.87}, {"+5", true, 5},       {".5", true, 0.5},
        {"5.", true, 5},          {"1e2", true, 100},       {"-1.5E-1", true, -0.15},
        {"0x10", false, 0},       {"inf", false, 0},        {"nan", false, 0},     {"", false, 0},
        {" 5", false, 0},         {"5 ", false, 0},         {"1,5", false, 0},     {"1.2.3", false, 0},
        {"e5", false, 0},         {"1e", false, 0},         {"-", false, 0},       {"1e400", false, 0},
    };
    for (const auto& c : cases) {
        const auto v = engine::ParseDecimal(c.text);
        EXPECT_EQ(v.has_value(), c.accepted) << "'" << c.text << "'";
        if (v && c.accepted) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
    }
}

}  // namespace
