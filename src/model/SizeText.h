#pragma once

#include <cstdint>
#include <string>

// Every byte count on screen goes through these so that sizes look the same
// everywhere. The decimal point is always "." whatever the user's locale.

// "1234567.89" -> "1,234,567.8": groups of three in the integer part, one fractional digit kept.
std::string FormatThousands(const std::string& number);

// 1234567 -> "1,234,567"
std::string FormatBytes(std::int64_t bytes);

// 1536 -> "1.5k", 12345678 -> "12,056.3k"
std::string FormatSizeK(std::int64_t bytes);

// 1023 -> "1023", 1024 -> "1.0k", 1024000 -> "1.0M", 1024000000 -> "1.0G"
std::string FormatSizeShort(double bytes);
