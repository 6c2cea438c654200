/*
 * Clamps both figures at zero, lets a larger value raise the maximum, and divides both by one
 * factor taken from the maximum so the drawn numbers fit in an int.
 */
#include "transfer/ProgressScale.h"

#include <algorithm>

void CProgressValues::SetMaximum(std::int64_t maximum) { maximum_ = std::max<std::int64_t>(maximum, 0); }

void CProgressValues::SetValue(std::int64_t value) {
    value_ = std::max<std::int64_t>(value, 0);
    if (value_ > maximum_)
        maximum_ = value_;
}

std::int64_t CProgressValues::ScaleFactor(std::int64_t maximum) {
    // For example, 1,000,000 gives 1,000,000 / 65535 + 1 = 16, so it is drawn as 62,500.
    return maximum < 65536 ? 1 : maximum / 65535 + 1;
}

int CProgressValues::DrawnMaximum() const { return static_cast<int>(maximum_ / ScaleFactor(maximum_)); }

int CProgressValues::DrawnValue() const { return static_cast<int>(value_ / ScaleFactor(maximum_)); }
