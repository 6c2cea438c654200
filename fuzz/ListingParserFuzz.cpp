// The listing parser on any lines in every layout, and layout detection on the first line.
// The parser promises no name rules (callers drop ".", ".." and empty names); what it does
// promise is that a name is a piece of its own line and a date is a number, and that no line
// takes 100 ms, whichever reader ends up with it.
#include "ftp/ListingParser.h"
#include "FuzzCheck.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace {

// CPU time of this thread: a busy machine that parks the process must not count as a slow line.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at <= bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    ListingFormat detected = DetectFormat(lines.front(), true);
    CheckListFormat(lines.front(), detected);
    const ListingFormat formats[] = {detected, ListingFormat::UnixFormat, ListingFormat::DosFormat,
                                     ListingFormat::VmsFormat, ListingFormat::NamesOnly};
    for (const ListingFormat format : formats) {
        ListingEntries entries;
        entries.ListFormat = format;
        entries.LoadList(lines);
        FUZZ_CHECK(entries.Count() <= static_cast<int>(lines.size()));
        for (const ListingEntry& entry : entries) {
            FUZZ_CHECK(entry.RawLine.find(entry.Name) != std::string::npos);
            FUZZ_CHECK(entry.LinkTarget.empty() || entry.RawLine.find(entry.LinkTarget) != std::string::npos);
            FUZZ_CHECK(entry.Name.find('\n') == std::string::npos);
            FUZZ_CHECK(std::isfinite(entry.Modified));
        }
    }
    for (const std::string& line : lines) {
        ListingEntries entries;
        entries.ListFormat = detected;
        const double start = ThreadSeconds();
        entries.LoadList({line});
        FUZZ_CHECK(ThreadSeconds() - start < 0.1);
    }
    return 0;
}
