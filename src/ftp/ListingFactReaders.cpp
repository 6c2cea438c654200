/*
 * Reads the two fact-style listing layouts into a ListingEntry: comma-separated facts before a tab
 * (ReadEplf) and "key=value;" facts before "; " (ReadFactLine). Each reader walks its facts one at
 * a time into a scratch entry. It copies type, size, time and name into the caller's entry only
 * after the whole line has passed, so an Unread result leaves the caller's entry as it was. Times
 * become the application's encoded date value through two helpers, one for Unix seconds and one
 * for the fourteen-digit fact stamp. Every result is a LineReading: Entry, NotAnEntry or Unread.
 */
#include "ftp/ListingReaders.h"

#include "app/DateTime.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace {

using namespace listingtext;

// Seconds since 1970 as the calendar moment in UTC: these layouts carry no zone of their own.
std::optional<double> FromUnixSeconds(std::string_view digits) {
    // Text that ToNumber cannot read, or a negative count, yields no time, and the caller then
    // refuses the whole line.
    const auto seconds = ToNumber<std::int64_t>(digits);
    // Years past 9999 cannot be shown.
    if (!seconds || *seconds < 0 || *seconds > 253402300799LL)
        return std::nullopt;
    const std::time_t time = static_cast<std::time_t>(*seconds);
    std::tm utc{};
    // gmtime_r splits the count into UTC calendar fields; tm_year counts from 1900 and tm_mon from
    // 0, hence the corrections on the next line.
    gmtime_r(&time, &utc);
    return EncodeDateTime(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, 0);
}

// "20120207003100" or "20120207003100.123", UTC.
std::optional<double> FromFactTime(std::string_view text) {
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    // The part before any dot must be exactly fourteen digits, YYYYMMDDhhmmss; "2012020700310",
    // with thirteen digits, is refused.
    if (whole.size() != 14 || !IsDigits(whole))
        return std::nullopt;
    auto number = [whole](std::size_t at, std::size_t length) {
        return ToNumber<int>(whole.substr(at, length)).value_or(-1);
    };
    ListedTime time{number(0, 4), number(4, 2), number(6, 2), number(8, 2), number(10, 2), number(12, 2), 0};
    if (dot != std::string_view::npos) {
        const std::string_view fraction = text.substr(dot + 1);
        if (!IsDigits(fraction))
            return std::nullopt;
        // The fraction is padded and then cut to three digits, so ".5" gives 500 ms and ".123456"
        // gives 123.
        time.millisecond = ToNumber<int>((std::string(fraction) + "00").substr(0, 3)).value_or(0);
    }
    // The two digits of hour 24 parse without trouble, so that value is refused here explicitly.
    if (time.hour == 24)
        return std::nullopt;
    return EncodeListed(time);
}

}  // namespace

LineReading ReadEplf(std::string_view line, ListingEntry& entry) {
    // "+i8388621.48594,m825718503,r,s280,\tdjb.html"
    const std::size_t tab = line.find('\t');
    // Needs the leading '+', a tab, and at least one character after the tab for the name.
    if (line.size() < 3 || line[0] != '+' || tab == std::string_view::npos || tab + 1 == line.size())
        return LineReading::Unread;
    std::string_view facts = line.substr(1, tab - 1);
    bool known = false;
    ListingEntry read;
    read.Modified = 0;
    while (!facts.empty()) {
        const std::size_t comma = facts.find(',');
        const std::string_view fact = facts.substr(0, comma);
        // A fact with no comma after it is the last one. The trailing comma before the tab also
        // empties the list, so "+r,s280,\tx" stops after "s280".
        facts = comma == std::string_view::npos ? std::string_view() : facts.substr(comma + 1);
        // Only '/' (folder) and 'r' (retrievable file) make the line known; other facts, such as
        // "i..." identifiers, are skipped.
        if (fact == "/") {
            read.EntryType = ListingEntryType::Directory;
            known = true;
        } else if (fact == "r") {
            known = true;
        } else if (fact.size() > 1 && fact[0] == 's') {
            const auto size = ToNumber<std::int64_t>(fact.substr(1));
            // A malformed size or time rejects the whole line rather than keeping a partial entry.
            if (!size || *size < 0)
                return LineReading::Unread;
            read.Size = *size;
        } else if (fact.size() > 1 && fact[0] == 'm') {
            const std::optional<double> modified = FromUnixSeconds(fact.substr(1));
            if (!modified)
                return LineReading::Unread;
            read.Modified = *modified;
        }
    }
    // A line with neither '/' nor 'r' is refused even when it carries a size and a time.
    if (!known)
        return LineReading::Unread;
    entry.EntryType = read.EntryType;
    entry.Size = read.Size;
    entry.Modified = read.Modified;
    // The name is everything after the tab, blanks included.
    entry.Name = line.substr(tab + 1);
    return LineReading::Entry;
}

LineReading ReadFactLine(std::string_view line, ListingEntry& entry) {
    // "type=file;size=1024;modify=20120207003100;UNIX.mode=0644; name.txt"
    const std::size_t end = line.find("; ");
    // Refused when there is no "; ", a blank inside the facts, no '=' before the separator, or no
    // name after it.
    if (end == std::string_view::npos || line.substr(0, end).find(' ') != std::string_view::npos ||
        line.find('=') > end || end + 2 == line.size())
        return LineReading::Unread;
    std::string_view facts = line.substr(0, end + 1);
    ListingEntry read;
    bool typed = false;
    while (!facts.empty()) {
        const std::size_t semicolon = facts.find(';');
        const std::string_view fact = facts.substr(0, semicolon);
        facts = semicolon == std::string_view::npos ? std::string_view() : facts.substr(semicolon + 1);
        const std::size_t equals = fact.find('=');
        // An empty fact, as in "type=file;;size=1", has no '=' and rejects the line.
        if (equals == std::string_view::npos)
            return LineReading::Unread;
        const std::string_view key = fact.substr(0, equals);
        const std::string_view value = fact.substr(equals + 1);
        if (EqualsNoCase(key, "type")) {
            typed = true;
            // Keys and values compare without case; the folder itself and its parent are listing
            // rows but not entries.
            if (EqualsNoCase(value, "cdir") || EqualsNoCase(value, "pdir"))
                return LineReading::NotAnEntry;
            if (EqualsNoCase(value, "dir")) {
                read.EntryType = ListingEntryType::Directory;
            } else if (StartsWithNoCase(value, "OS.unix=slink") || StartsWithNoCase(value, "OS.unix=symlink")) {
                read.EntryType = ListingEntryType::SymbolicLink;
                const std::size_t colon = value.find(':');
                // The link target follows the first colon: "OS.unix=slink:/bin" gives "/bin";
                // without a colon the target is empty.
                read.LinkTarget = colon == std::string_view::npos ? std::string_view() : value.substr(colon + 1);
            }
        } else if (EqualsNoCase(key, "size") || EqualsNoCase(key, "sizd")) {
            const auto size = ToNumber<std::int64_t>(value);
            if (!size || *size < 0)
                return LineReading::Unread;
            read.Size = *size;
        } else if (EqualsNoCase(key, "modify")) {
            const std::optional<double> modified = FromFactTime(value);
            if (!modified)
                return LineReading::Unread;
            read.Modified = *modified;
        }
    }
    // A type fact is required; without one the line is Unread.
    if (!typed)
        return LineReading::Unread;
    entry.EntryType = read.EntryType;
    entry.Size = read.Size;
    entry.Modified = read.Modified;
    entry.LinkTarget = read.LinkTarget;
    entry.Name = line.substr(end + 2);
    return LineReading::Entry;
}
