#pragma once

#include <cstdint>

// The 64-bit value and maximum of a progress bar and the 16-bit units it is drawn in: below 65536
// as they are, otherwise both divided by (maximum / 65535) + 1.
class CProgressValues {
public:
    std::int64_t Maximum() const { return maximum_; }
    std::int64_t Value() const { return value_; }
    void SetMaximum(std::int64_t maximum);
    // A value beyond the maximum raises the maximum.
    void SetValue(std::int64_t value);

    static std::int64_t ScaleFactor(std::int64_t maximum);
    int DrawnMaximum() const;
    int DrawnValue() const;

private:
    std::int64_t maximum_ = 100;
    std::int64_t value_ = 0;
};
