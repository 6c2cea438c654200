#include "ftp/ListingReaders.h"

#include <utility>

namespace {

using namespace listingtext;

// "total 24" heads Unix listings, and some servers repeat it per folder.
bool IsTotalLine(std::string_view line) {
    std::string_view rest = TrimLeft(line);
    return EqualsNoCase(TakeToken(rest), "total") && IsDigits(TrimRight(rest));
}

LineReading ReadEplfWithToday(std::string_view line, const Today&, ListingEntry& entry) { return ReadEplf(line, entry); }

LineReading ReadFactLineWithToday(std::string_view line, const Today&, ListingEntry& entry) {
    return ReadFactLine(line, entry);
}

}  // namespace

LineReading ReadAnyLayout(std::string_view line, const Today& today, ListingEntry& entry) {
    if (IsTotalLine(line))
        return LineReading::NotAnEntry;
    using Reader = LineReading (*)(std::string_view, const Today&, ListingEntry&);
    for (const Reader reader : {ReadEplfWithToday, ReadFactLineWithToday, ReadUnixVariant, ReadNetWare,
                                ReadDosVariant, ReadOs2, ReadVms, ReadAs400, ReadMvs, ReadVxWorks, ReadOs9}) {
        // A reader that gives up half way must leave nothing behind for the next one.
        ListingEntry candidate;
        const LineReading reading = reader(line, today, candidate);
        if (reading == LineReading::Entry) {
            candidate.RawLine = std::move(entry.RawLine);
            entry = std::move(candidate);
        }
        if (reading != LineReading::Unread)
            return reading;
    }
    return LineReading::Unread;
}
