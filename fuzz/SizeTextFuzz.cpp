// Size texts for any number: valid UTF-8 without NUL.
#include "model/SizeText.h"
#include "FuzzCheck.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Walks the text one encoded character at a time and accepts only NUL-free sequences of lead bytes
// followed by continuation bytes.
bool IsValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead == 0)
            return false;
        // The lead byte sets the length: below 0x80 it is 1, 0xC2–0xDF 2, 0xE0–0xEF 3, 0xF0–0xF4
        // 4. Bytes 0x80–0xC1 and 0xF5 and above give 0 and fail.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2
                                   : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
        // A sequence cut short by the end of the text is rejected as well.
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The whole input is copied before Take advances data and size. FormatThousands therefore sees
    // every byte, while the integer and the double come from the front of the input and are
    // zero-filled when it is short.
    const std::string whole(reinterpret_cast<const char*>(data), size);
    const auto bytes = Take<std::int64_t>(data, size);
    const auto shortBytes = Take<double>(data, size);

    FUZZ_CHECK(IsValidUtf8(FormatBytes(bytes)));
    FUZZ_CHECK(IsValidUtf8(FormatSizeK(bytes)));
    // Only digits, a point and a sign are numbers; anything else need not come out readable.
    if (whole.find_first_not_of("0123456789.-") == std::string::npos)
        FUZZ_CHECK(IsValidUtf8(FormatThousands(whole)));
    FUZZ_CHECK(IsValidUtf8(FormatSizeShort(static_cast<double>(bytes))));
    if (std::isfinite(shortBytes) && shortBytes >= 0)
        FUZZ_CHECK(IsValidUtf8(FormatSizeShort(shortBytes)));
    return 0;
}
