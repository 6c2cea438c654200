// The reply reader on any server output: one reply or a clean error. The code is the number in the
// first four characters ("2323", "-12" included: no accepted code matches them, so they are refused).
#include "ftp/FtpErrors.h"
#include "ftp/FtpReply.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>

namespace {

struct InputEnd {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    auto readLine = [&bytes, &at]() -> std::string {
        if (at >= bytes.size())
            throw InputEnd();
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        at = end + 1;
        return line;
    };
    try {
        while (at < bytes.size()) {
            const FtpReply reply = ReadReply(readLine);
            FUZZ_CHECK(reply.NumericCode >= -999 && reply.NumericCode <= 9999);
            FUZZ_CHECK(reply.NumericCode == 0 || std::to_string(reply.NumericCode).size() <= reply.TextCode.size());
            FUZZ_CHECK(reply.TextCode.size() <= 4);
            FUZZ_CHECK(!reply.Text.empty());
            std::ignore = reply.FormattedText();
        }
    } catch (const InputEnd&) {
    } catch (const LineTooLongError&) {
    }
    return 0;
}
