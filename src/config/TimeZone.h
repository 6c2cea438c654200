#pragma once

#include <string>

// The computer's standard-time offset from UTC in hours (east positive), daylight saving not added.
double LocalStandardOffsetHours();

// A stored "TZ": leading blanks, then the leading decimal number with "." as decimal point; text
// that is not a number gives 0. Independent of the locale.
double ParseTimeZoneText(const std::string& text);

// "%.1f" with "." whatever the locale; a value outside -24..24 (or not a number) is written as 0.0.
std::string FormatTimeZoneText(double hours);
