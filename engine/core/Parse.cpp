#include "engine/core/Parse.h"

#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

namespace fw {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Checks the decimal grammar [+-]? (D+ (. D*)? | . D+) ([eE] [+-]? D+)? over the whole text; sets `plain`
// when the text is an optional sign and digits only.
bool IsDecimal(std::string_view s, bool& plain) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t intDigits = 0, fracDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++intDigits;
    bool point = false, exponent = false;
    if (i < s.size() && s[i] == '.') {
        point = true;
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++fracDigits;
    }
    if (intDigits + fracDigits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        exponent = true;
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    plain = !point && !exponent;
    return i == s.size();
}

// True when a digit before the exponent is not 0: the text does not mean zero.
bool MeansNonZero(std::string_view s) {
    for (char c : s) {
        if (c == 'e' || c == 'E') break;
        if (c >= '1' && c <= '9') return true;
    }
    return false;
}

// Converts text already checked by IsDecimal. The classic locale keeps '.' the decimal point whatever the
// program's locale is. Values too large for a double, and values so small that they lose precision (below
// the smallest normal double) are refused, the same way with every C++ library: some report underflow as a
// failure, others give 0.
bool ToDouble(std::string_view s, double& out) {
    const bool nonZero = MeansNonZero(s);
    if (s.front() == '+') s.remove_prefix(1);  // streams take a leading '-' but not every library takes '+'
    std::istringstream in{std::string(s)};
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    if (in.fail() || !std::isfinite(v)) return false;
    if (nonZero && std::fabs(v) < std::numeric_limits<double>::min()) return false;
    out = v;
    return true;
}

}  // namespace

RealNumber ParseReal(std::string_view text, double lo, double hi) {
    RealNumber r;
    bool plain = false;
    if (!IsDecimal(text, plain)) return r;
    if (!ToDouble(text, r.value)) {
        r.value = 0;
        r.fault = NumberFault::OutOfRange;
        return r;
    }
    if (r.value == 0) r.value = 0;  // "-0" reads as 0
    r.fault = (r.value < lo || r.value > hi) ? NumberFault::OutOfRange : NumberFault::None;
    return r;
}

WholeNumber ParseWhole(std::string_view text, int64_t lo, int64_t hi) {
    WholeNumber r;
    bool plain = false;
    if (!IsDecimal(text, plain)) return r;
    if (plain) {
        std::string_view digits = text.front() == '+' ? text.substr(1) : text;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), r.value);
        if (ec == std::errc::result_out_of_range) {
            r.value = 0;
            r.fault = NumberFault::OutOfRange;
            return r;
        }
        if (ec != std::errc() || end != digits.data() + digits.size()) return r;
    } else {
        double v = 0;
        if (!ToDouble(text, v)) {
            r.fault = NumberFault::OutOfRange;
            return r;
        }
        if (v != std::floor(v)) {
            r.fault = NumberFault::NotWhole;
            return r;
        }
        // Past 2^53 a double no longer holds every whole number; such a count is out of any sane range
        // anyway.
        constexpr double kExact = 9007199254740992.0;
        if (v < -kExact || v > kExact) {
            r.fault = NumberFault::OutOfRange;
            return r;
        }
        r.value = static_cast<int64_t>(v);
    }
    r.fault = (r.value < lo || r.value > hi) ? NumberFault::OutOfRange : NumberFault::None;
    if (r.fault != NumberFault::None) r.value = 0;
    return r;
}

const char* NumberFaultText(NumberFault fault) {
    switch (fault) {
        case NumberFault::None:
            return "is a number";
        case NumberFault::NotANumber:
            return "is not a number";
        case NumberFault::NotWhole:
            return "is not a whole number";
        case NumberFault::OutOfRange:
            return "is out of range";
    }
    return "is not a number";
}

}  // namespace fw
