#include "app/DateTime.h"

namespace {

constexpr long long kDaysFrom1899To1970 = 25569;

// Days since 1 January 1970 of a civil date (H. Hinnant's algorithm).
long long DaysFromCivil(long long year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

}  // namespace

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    const double days = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month),
                                                          static_cast<unsigned>(day)) +
                                            kDaysFrom1899To1970);
    const double milliseconds = ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond;
    return days + milliseconds / 86400000.0;
}

std::optional<double> LocalDateTimeFromTime(std::time_t time) {
    std::tm local{};
    // Years outside 1..9999 cannot be shown, and near INT_MAX tm_year + 1900 would overflow.
    if (!localtime_r(&time, &local) || local.tm_year < 1 - 1900 || local.tm_year > 9999 - 1900)
        return std::nullopt;
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec, 0);
}
