// Parses a generated 1,000,000-line Unix listing; reports lines per second and the memory each
// parsed entry costs beyond the raw text.
#include "ftp/ListingParser.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int LineCount = 1000000;

// Builds a "total" header line and then LineCount - 1 entries, so the vector holds exactly
// LineCount lines; the fixed seed 5 makes every run parse the same text, and each name carries the
// index i, so no two names repeat.
std::vector<std::string> GenerateListing() {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::mt19937 generator(5);
    // Yields a value from 0 to limit - 1, so next(10) == 0 makes about one line in ten a folder.
    auto next = [&generator](unsigned limit) { return static_cast<unsigned>(generator() % limit); };
    std::vector<std::string> lines;
    lines.reserve(LineCount + 1);
    lines.push_back("total 1000000");
    char line[256];
    for (int i = 0; i < LineCount - 1; ++i) {
        const bool folder = next(10) == 0;
        char when[16];
        // Half the lines show a time of day and half a year, the two date forms a Unix listing
        // uses.
        if (next(2) == 0)
            std::snprintf(when, sizeof when, "%02u:%02u", next(24), next(60));
        else
            std::snprintf(when, sizeof when, "%u", 1995 + next(30));
        // File names read "document name_0000042.txt" and so hold a space, which the parser must
        // keep as part of the name.
        std::snprintf(line, sizeof line, "%s   1 user%-4u group%-3u %10u %s %2u %5s %s_%07d%s",
                      folder ? "drwxr-xr-x" : "-rw-r--r--", next(100), next(50), next(100000000),
                      months[next(12)], 1 + next(28), when, folder ? "folder" : "document name", i,
                      folder ? "" : ".txt");
        lines.emplace_back(line);
    }
    return lines;
}

// Small blocks and the large ones malloc takes straight from mmap.
std::size_t HeapInUse() {
    // Large blocks that malloc maps directly are counted in hblkhd, not uordblks, so both are
    // added to catch the storage of a million-entry container.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

}  // namespace

int main() {
    const std::vector<std::string> lines = GenerateListing();
    std::size_t rawBytes = 0;
    for (const std::string& line : lines)
        rawBytes += line.size();

    double best = 1e9;
    std::size_t entryBytes = 0;
    int parsed = 0;
    // The entries are declared inside the loop, so each round parses into an empty list and frees
    // it before the next; the time is the best of three, while entryBytes and parsed come from the
    // last round.
    for (int round = 0; round < 3; ++round) {
        ListingEntries entries;
        const std::size_t before = HeapInUse();
        const auto start = std::chrono::steady_clock::now();
        entries.LoadList(lines);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        entryBytes = HeapInUse() - before;
        parsed = entries.Count();
    }
    std::printf("lines parsed:              %d of %zu\n", parsed, lines.size());
    std::printf("lines per second:          %.0f (best of 3: %.3f s)\n", static_cast<double>(lines.size()) / best,
                best);
    std::printf("raw text:                  %.1f bytes per line\n", static_cast<double>(rawBytes) / LineCount);
    // Subtracts the whole raw text from the entries' heap, then divides by the parsed count: for
    // example 200,000,000 bytes for 1,000,000 entries with 70,000,000 bytes of text gives 200.0
    // and 130.0.
    std::printf("memory per entry:          %.1f bytes, of which %.1f beyond the raw text\n",
                static_cast<double>(entryBytes) / parsed,
                (static_cast<double>(entryBytes) - static_cast<double>(rawBytes)) / parsed);
    return 0;
}
