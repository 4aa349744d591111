/*
 * Fixes the grammar and limits of the two number parsers, which return a value together with a
 * fault. Tables list each text with its expected fault, and the value is compared only where that
 * fault is None. The other tests cover the optional bounds and show that the decimal point stays a
 * point under a global locale that uses a comma. The whole text has to be a number: spaces before
 * or after it, or trailing letters, make it NotANumber.
 */
#include <gtest/gtest.h>

#include <locale>

#include "engine/core/Parse.h"

using fw::NumberFault;
using fw::ParseReal;
using fw::ParseWhole;

TEST(ParseTest, RealNumbersTable) {
    struct Case {
        const char* text;
        NumberFault fault;
        double value;
    } cases[] = {
        {"1", NumberFault::None, 1},
        {"-2.5", NumberFault::None, -2.5},
        {"+4", NumberFault::None, 4},
        {".5", NumberFault::None, 0.5},
        {"5.", NumberFault::None, 5},
        {"1e3", NumberFault::None, 1000},
        {"1E-3", NumberFault::None, 0.001},
        {"-0", NumberFault::None, 0},
        {"0e999", NumberFault::None, 0},
        {"1.7976931348623157e308", NumberFault::None, 1.7976931348623157e308},
        {"1e999", NumberFault::OutOfRange, 0},
        {"-1e999", NumberFault::OutOfRange, 0},
        {"1e-400", NumberFault::OutOfRange, 0},
        {"1e-310", NumberFault::OutOfRange, 0},  // below the smallest normal double
        {"", NumberFault::NotANumber, 0},
        {"-", NumberFault::NotANumber, 0},
        {".", NumberFault::NotANumber, 0},
        {"e5", NumberFault::NotANumber, 0},
        {"1e", NumberFault::NotANumber, 0},
        {"1e+", NumberFault::NotANumber, 0},
        {"12abc", NumberFault::NotANumber, 0},
        {" 1", NumberFault::NotANumber, 0},
        {"1 ", NumberFault::NotANumber, 0},
        {"1,5", NumberFault::NotANumber, 0},
        {"0x10", NumberFault::NotANumber, 0},
        {"inf", NumberFault::NotANumber, 0},
        {"nan", NumberFault::NotANumber, 0},
        {"--1", NumberFault::NotANumber, 0},
        {"+-1", NumberFault::NotANumber, 0},
        {"1.2.3", NumberFault::NotANumber, 0},
    };
    for (const Case& c : cases) {
        auto n = ParseReal(c.text);
        EXPECT_EQ(n.fault, c.fault) << "'" << c.text << "'";
        // A failing row's 0 only fills the field and says nothing about what the parser leaves in
        // value.
        if (c.fault == NumberFault::None) {
            EXPECT_DOUBLE_EQ(n.value, c.value) << "'" << c.text << "'";
        }
    }
}

TEST(ParseTest, RealRangeIsInclusive) {
    EXPECT_TRUE(ParseReal("1", 0, 1));
    // The result converts to true on success even though the parsed value is 0, so the conversion
    // reports the fault and not the number.
    EXPECT_TRUE(ParseReal("0", 0, 1));
    EXPECT_EQ(ParseReal("1.0000001", 0, 1).fault, NumberFault::OutOfRange);
    EXPECT_EQ(ParseReal("-1e-3", 0, 1).fault, NumberFault::OutOfRange);
    // 1e39 fits a double but is beyond the largest float, about 3.4e38; it must still be reported
    // as out of range.
    EXPECT_EQ(ParseReal("1e39", 0, 1e6).fault, NumberFault::OutOfRange);
}

// Wholeness is judged by value and not by spelling: "2.0" and "1e3" pass, while "1e-3" is a number
// but NotWhole. "1e19" is whole but above INT64_MAX, about 9.22e18, so it is OutOfRange.
TEST(ParseTest, WholeNumbersTable) {
    struct Case {
        const char* text;
        NumberFault fault;
        int64_t value;
    } cases[] = {
        {"0", NumberFault::None, 0},
        {"-12", NumberFault::None, -12},
        {"+7", NumberFault::None, 7},
        {"9007199254740993", NumberFault::None, 9007199254740993},  // exact, past a double's whole numbers
        {"9223372036854775807", NumberFault::None, INT64_MAX},
        {"-9223372036854775808", NumberFault::None, INT64_MIN},
        {"9223372036854775808", NumberFault::OutOfRange, 0},
        {"1e3", NumberFault::None, 1000},
        {"2.0", NumberFault::None, 2},
        {"1e19", NumberFault::OutOfRange, 0},
        {"1e300", NumberFault::OutOfRange, 0},
        {"1e999", NumberFault::OutOfRange, 0},
        {"2.5", NumberFault::NotWhole, 0},
        {"1e-3", NumberFault::NotWhole, 0},
        {"two", NumberFault::NotANumber, 0},
        {"", NumberFault::NotANumber, 0},
        {"3 ", NumberFault::NotANumber, 0},
    };
    for (const Case& c : cases) {
        auto n = ParseWhole(c.text);
        EXPECT_EQ(n.fault, c.fault) << "'" << c.text << "'";
        if (c.fault == NumberFault::None) {
            EXPECT_EQ(n.value, c.value) << "'" << c.text << "'";
        }
    }
    // One above INT32_MAX still fits in 64 bits, so it is the caller's bound that rejects it; the
    // next check shows that the bound itself is allowed.
    EXPECT_EQ(ParseWhole("2147483648", INT32_MIN, INT32_MAX).fault, NumberFault::OutOfRange);
    EXPECT_EQ(ParseWhole("2147483647", INT32_MIN, INT32_MAX).value, INT32_MAX);
    EXPECT_EQ(ParseWhole("-1", 0, 10).fault, NumberFault::OutOfRange);
}

// A program whose locale writes a decimal comma must still read "2.5" as two and a half.
TEST(ParseTest, DecimalPointDoesNotFollowTheLocale) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The new locale owns the facet and deletes it with its last user, so there is no delete here.
    // The call returns the previous global locale, which is needed to put it back.
    std::locale before = std::locale::global(std::locale(std::locale::classic(), new Comma));
    auto dot = ParseReal("2.5");
    auto comma = ParseReal("2,5");
    // Restored after both parses and before the checks, so the comma reaches neither the failure
    // messages nor later tests.
    std::locale::global(before);
    EXPECT_DOUBLE_EQ(dot.value, 2.5);
    EXPECT_EQ(dot.fault, NumberFault::None);
    EXPECT_EQ(comma.fault, NumberFault::NotANumber);
}
