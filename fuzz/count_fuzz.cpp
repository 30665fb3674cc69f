// The conversion of "config" and "nbr" to a count, against a second reading
// of the same rule done on the decimal text itself: blanks around, one sign,
// digits with an optional fraction, halves to even, -32768..32767.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/catalogue_layout.h"
#include "fuzz_check.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Restates the rule directly on the text. Spaces and tabs are trimmed, one sign is allowed, then
// digits with at most one point, rounded half to even. For example " -2.5" gives 2 with fraction
// "5" and rest empty; 2 is even, so the result is -2, while "3.5" gives 4 and "2.51" gives 3.
std::optional<long> reference(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A second point falls into the fraction, so "1.2.3" fails the digit check below.
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    for (const std::string_view part : {whole, fraction}) {
        for (const char c : part) {
            if (!isDigit(c)) return std::nullopt;
        }
    }
    // Rejects "", a lone sign and a lone "." while accepting "5." and ".5".
    if (whole.empty() && fraction.empty()) return std::nullopt;

    std::string_view digits = whole;
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    // Once leading zeros are stripped, seven or more digits mean at least 1,000,000, so the later
    // multiply cannot overflow long.
    if (digits.size() > 6) return std::nullopt;  // far out of range whatever the fraction
    long value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    if (!fraction.empty()) {
        const std::string_view rest = fraction.substr(1);
        const bool restIsZero = rest.find_first_not_of('0') == std::string_view::npos;
        if (fraction.front() > '5' || (fraction.front() == '5' && !restIsZero) ||
            (fraction.front() == '5' && restIsZero && value % 2 == 1)) {
            ++value;
        }
    }
    // Rounding works on the magnitude before the sign: "-32768.5" keeps the even 32768 and stays
    // in range, while "32767.5" rounds to 32768 and is rejected.
    if (negative) value = -value;
    if (value < -32768 || value > 32767) return std::nullopt;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int16_t> converted = tovrin::layout::toInt16(text);
    const std::optional<long> expected = reference(text);
    // The two readings must agree on whether the text is a count at all and, when it is, on its
    // value.
    FUZZ_CHECK(converted.has_value() == expected.has_value());
    if (converted) FUZZ_CHECK(*converted == *expected);
    return 0;
}
