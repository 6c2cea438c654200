#include "model/SizeText.h"

#include <array>
#include <charconv>
#include <limits>

namespace {

// std::to_chars ignores the C locale, which Qt sets from the environment. The buffer holds the
// widest double in fixed form: sign, every integer digit, point and decimals.
std::string Fixed(double value, int decimals) {
    std::array<char, std::numeric_limits<double>::max_exponent10 + 8> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    return std::string(buffer.data(), result.ptr);
}

std::string FixedOneDecimal(double value) { return Fixed(value, 1); }

std::string FixedNoDecimal(double value) { return Fixed(value, 0); }

}  // namespace

std::string FormatThousands(const std::string& number) {
    const std::size_t point = number.find('.');
    const std::string integerPart = number.substr(0, point);
    const std::size_t signLength = (!integerPart.empty() && (integerPart[0] == '-' || integerPart[0] == '+')) ? 1 : 0;
    const std::string digits = integerPart.substr(signLength);

    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    std::string result = integerPart.substr(0, signLength) + grouped;
    if (point != std::string::npos)
        result += number.substr(point, 2);
    return result;
}

std::string FormatBytes(std::int64_t bytes) { return FormatThousands(std::to_string(bytes)); }

std::string FormatSizeK(std::int64_t bytes) {
    return FormatThousands(FixedOneDecimal(static_cast<double>(bytes) / 1024.0)) + "k";
}

std::string FormatSizeShort(double bytes) {
    // The thresholds are decimal-ish on purpose, the divisors powers of 1024.
    if (bytes < 1024)
        return FixedNoDecimal(bytes);
    if (bytes < 1024000)
        return FixedOneDecimal(bytes / 1024.0) + "k";
    if (bytes < 1024000000)
        return FixedOneDecimal(bytes / 1048576.0) + "M";
    return FixedOneDecimal(bytes / 1073741824.0) + "G";
}
