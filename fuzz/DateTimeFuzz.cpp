// Dates for any moment and any year: defined behaviour and a finite date.
#include "app/DateTime.h"
#include "FuzzCheck.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto time = Take<std::time_t>(data, size);
    const auto year = Take<std::int32_t>(data, size);
    if (const std::optional<double> date = LocalDateTimeFromTime(time))
        FUZZ_CHECK(std::isfinite(*date));
    FUZZ_CHECK(std::isfinite(EncodeDateTime(year, 1 + (year & 7), 1 + (year & 15), 23, 59, 59, 999)));
    return 0;
}
