#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A date (days since 30 December 1899) packed the DOS way: years since 1980 in 7 bits, month in 4,
// day in 5, hours in 5, minutes in 6, seconds / 2 in 5. Before 1980 or after 2107 it is 0. Two
// moments in the same two seconds pack alike.
std::uint32_t PackDosDateTime(double days);

// The filter's date fields: day/month/year ("/", "-" or "." between them, a two-digit year is
// 1950..2049), optionally followed by hours:minutes[:seconds]. None when it is no real date.
std::optional<double> ParseFilterDate(const std::string& text);
// "dd/mm/yyyy", with " hh:mm:ss" when the time is not midnight.
std::string FormatFilterDate(double days);
