#pragma once
// Numbers written as text (command line, scenarios): strict, whole-text and independent of the C locale.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace fw {

/// Why a text was refused as a number.
enum class NumberFault {
    None,        ///< accepted
    NotANumber,  ///< not a finite decimal number ("abc", "1,5", "nan", "inf", "0x10", "")
    NotWhole,    ///< a number, but a whole number was asked for ("2.5")
    OutOfRange,  ///< a number outside the allowed range ("1e39" where at most 1e6 is allowed)
};

/// A parsed real number, or why it was refused.
struct RealNumber {
    double value = 0;
    NumberFault fault = NumberFault::NotANumber;
    explicit operator bool() const { return fault == NumberFault::None; }
};

/// A parsed whole number, or why it was refused.
struct WholeNumber {
    int64_t value = 0;
    NumberFault fault = NumberFault::NotANumber;
    explicit operator bool() const { return fault == NumberFault::None; }
};

/// Parses the whole text as a finite decimal number: optional sign, digits with an optional point, optional
/// exponent ("1", "-2.5", "+.5", "1e3"). No blanks, no hexadecimal, no "inf"/"nan"; the decimal point is
/// always '.', whatever the C locale says. A value outside [lo, hi] (inclusive) is OutOfRange; so is one
/// too large for a double ("1e999").
RealNumber ParseReal(std::string_view text, double lo = std::numeric_limits<double>::lowest(),
                     double hi = std::numeric_limits<double>::max());

/// Parses the whole text as a whole number within [lo, hi] (inclusive). Digits are read exactly ("-12",
/// "9007199254740993"); a number in exponent or point form is accepted when it is whole ("1e3", "2.0") and
/// refused as NotWhole when it is not ("2.5", "1e-3").
WholeNumber ParseWhole(std::string_view text, int64_t lo = std::numeric_limits<int64_t>::min(),
                       int64_t hi = std::numeric_limits<int64_t>::max());

/// A short phrase for a fault, to follow the quoted text: "is not a number", "is not a whole number",
/// "is out of range".
const char* NumberFaultText(NumberFault fault);

}  // namespace fw
