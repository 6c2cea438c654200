// Name comparison on any two byte strings: an order (antisymmetric, reflexive), agreeing with
// equality and with the sort keys.
#include "model/NameCompare.h"
#include "FuzzCheck.h"

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Case folding beyond ASCII needs a UTF-8 character type, as the program runs with.
    std::setlocale(LC_ALL, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Names never hold NUL; the first one splits the input in two.
    const std::size_t split = bytes.find('\0');
    if (split == std::string::npos || bytes.find('\0', split + 1) != std::string::npos)
        return 0;
    const std::string a = bytes.substr(0, split);
    const std::string b = bytes.substr(split + 1);

    auto sign = [](int value) { return (value > 0) - (value < 0); };
    FUZZ_CHECK(CompareNamesNoCase(a, a) == 0);
    FUZZ_CHECK(sign(CompareNamesNoCase(a, b)) == -sign(CompareNamesNoCase(b, a)));
    FUZZ_CHECK((CompareNamesNoCase(a, b) == 0) == EqualNamesNoCase(a, b));
    FUZZ_CHECK(sign(NameSortKey(a).compare(NameSortKey(b))) == sign(CompareNamesNoCase(a, b)));
    FUZZ_CHECK(StartsWithNoCase(a, a));
    if (EqualNamesNoCase(a, b))
        FUZZ_CHECK(StartsWithNoCase(a, b) && StartsWithNoCase(b, a));
    return 0;
}
