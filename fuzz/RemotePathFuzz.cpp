// The remote-path helpers on any text: a LIST pattern matches the name it was made for, a base
// name holds no "/", and changing folder always gives an absolute folder.
#include "ftp/RemotePath.h"
#include "FuzzCheck.h"

#include <fnmatch.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\n');
    const std::string first = bytes.substr(0, split);
    const std::string second = split == std::string::npos ? std::string() : bytes.substr(split + 1);

    // Names never hold NUL, and fnmatch could not see past one.
    if (first.find('\0') == std::string::npos) {
        const std::string pattern = ListPatternFor(first);
        if (first.find(' ') == std::string::npos)
            FUZZ_CHECK(pattern == first);
        else
            FUZZ_CHECK(pattern.find(' ') == std::string::npos && fnmatch(pattern.c_str(), first.c_str(), 0) == 0);
    }
    FUZZ_CHECK(RemoteBaseName(first).find('/') == std::string::npos);
    FUZZ_CHECK(ListArgument(second, first).size() >= first.size());
    if (!second.empty() && second.front() == '/')
        FUZZ_CHECK(FolderAfterChange(second, first).front() == '/');
    return 0;
}
