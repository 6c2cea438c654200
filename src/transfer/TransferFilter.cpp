/*
 * Loads and saves the filter settings through tables that pair each setting with its key, and
 * applies those settings to single files. Accepts runs Matches, which holds the mask, size,
 * extension and date tests, and inverts the answer unless the filter type is TransferFile. One set
 * of tests can therefore either select files or exclude them. The date tests shift times by the
 * server's zone hours, and a target whose Flags are 0 can get its date from dateLookup_.
 */
#include "transfer/TransferFilter.h"

#include "app/ConfigStore.h"
#include "app/TextTrim.h"
#include "config/TimeZone.h"
#include "model/DataItem.h"
#include "transfer/FileMask.h"
#include "transfer/FilterDates.h"

#include <charconv>
#include <limits>
#include <optional>

namespace {

constexpr const char* kSection = "Default";
constexpr const char* kStdFilters = "StdFilters";

// The stored fields in the order filter.ini keeps them.
struct TextField {
    const char* key;
    // A pointer to member: Load and Save walk the tables and reach each field of FilterSettings
    // through it.
    std::string FilterSettings::*field;
};
struct NumberField {
    const char* key;
    int FilterSettings::*field;
    int last;  // a stored value outside 0..last gives the first choice
};
struct FlagField {
    const char* key;
    bool FilterSettings::*field;
};

constexpr TextField kTexts[] = {
    {"MaskYes", &FilterSettings::MaskYes},   {"MaskNo", &FilterSettings::MaskNo},
    {"SizeLess", &FilterSettings::SizeLess}, {"SizeMore", &FilterSettings::SizeMore},
    {"ExtYes", &FilterSettings::ExtYes},     {"ExtNo", &FilterSettings::ExtNo},
    {"DateLess", &FilterSettings::DateLess}, {"DateMore", &FilterSettings::DateMore},
    {"TZDiff", &FilterSettings::TZDiff},
};
// The last values: FilerType and NameCase take 0 or 1, while DateType and TZMethod take 0 to 2.
constexpr NumberField kNumbers[] = {
    {"FilerType", &FilterSettings::FilerType, 1},
    {"DateType", &FilterSettings::DateType, 2},
    {"TZMethod", &FilterSettings::TZMethod, 2},
    {"NameCase", &FilterSettings::NameCase, 1},
};
constexpr FlagField kFlags[] = {
    {"UseMaskYes", &FilterSettings::UseMaskYes},   {"UseMaskNo", &FilterSettings::UseMaskNo},
    {"UseSizeLess", &FilterSettings::UseSizeLess}, {"UseSizeMore", &FilterSettings::UseSizeMore},
    {"UseExtYes", &FilterSettings::UseExtYes},     {"UseExtNo", &FilterSettings::UseExtNo},
    {"UseDate", &FilterSettings::UseDate},         {"UseDateLess", &FilterSettings::UseDateLess},
    {"UseDateMore", &FilterSettings::UseDateMore}, {"UseCase", &FilterSettings::UseCase},
    {"Overwrite", &FilterSettings::Overwrite},
};

// The extension after the last "." of the path, without the dot; a name ending in "." has none.
std::optional<std::string> Extension(const CDataItem& item) {
    const std::string extension = ExtensionOf(item.Path);
    // The result keeps its dot: "a.txt" gives ".txt" and then "txt", while a result under two
    // characters holds at most the dot.
    if (extension.size() < 2)
        return std::nullopt;
    return extension.substr(1);
}

bool ListHolds(const std::string& list, const std::string& extension) {
    // Semicolons around both sides make only whole items match, ignoring case: in "txt;html" the
    // extension "htm" is not found, since ";txt;html;" holds no ";htm;".
    return ContainsNoCase(";" + list + ";", ";" + extension + ";");
}

}  // namespace

FilterSettings FilterSettings::Load(const ConfigStore& store) {
    FilterSettings settings;
    for (const TextField& text : kTexts)
        settings.*text.field = Trim(store.ReadString(kSection, text.key, settings.*text.field));
    for (const NumberField& number : kNumbers) {
        const int value = store.ReadInteger(kSection, number.key, settings.*number.field);
        // A stored DateType of 5 or -1 falls back to 0.
        settings.*number.field = value >= 0 && value <= number.last ? value : 0;
    }
    for (const FlagField& flag : kFlags)
        settings.*flag.field = store.ReadBool(kSection, flag.key, settings.*flag.field);
    return settings;
}

bool FilterSettings::Save(ConfigStore& store) const {
    bool saved = true;
    for (const TextField& text : kTexts)
        saved = store.WriteString(kSection, text.key, Trim(this->*text.field)) && saved;
    for (const NumberField& number : kNumbers)
        saved = store.WriteInteger(kSection, number.key, this->*number.field) && saved;
    for (const FlagField& flag : kFlags)
        saved = store.WriteBool(kSection, flag.key, this->*flag.field) && saved;
    return saved;
}

std::string ReadStandardExtensionList(const ConfigStore& store, const StandardExtensionList& list) {
    const std::string stored = store.ReadString(kStdFilters, list.key, "");
    // An empty stored list reads as the default, so a list cannot be kept empty.
    return stored.empty() ? list.defaultList : stored;
}

// Returns bytes, or -1 for empty or malformed text. " 2k " trims to "2k", K sets factor 1024 and
// "2" gives 2048; "+5" gives 5, and "k" alone gives -1.
std::int64_t ParseSize(const std::string& text) {
    std::string number = Trim(text);
    if (number.empty())
        return -1;
    std::int64_t factor = 1;
    const char last = number.back();
    if (last == 'K' || last == 'k')
        factor = 1024;
    else if (last == 'M' || last == 'm')
        factor = 1024000;
    else if (last < '0' || last > '9')
        return -1;
    if (factor != 1)
        number.pop_back();
    number = Trim(number);
    if (!number.empty() && number.front() == '+')
        number.erase(0, 1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || error != std::errc() || end != number.data() + number.size())
        return -1;
    // A value whose product would overflow int64 gives -1 instead.
    if (value > std::numeric_limits<std::int64_t>::max() / factor ||
        value < std::numeric_limits<std::int64_t>::min() / factor)
        return -1;
    return value * factor;
}

bool TransferFilter::AcceptsDownload(const CDataItem& remote, const std::string& localPath) const {
    CDataItem target;
    // Only the local path is known here; MatchesDate can look up its date by this name.
    target.Name = localPath;
    return Accepts(remote, target, false);
}

bool TransferFilter::AcceptsUpload(const CDataItem& local, const CDataItem* remoteTarget,
                                   const std::string& targetName) const {
    // An existing remote entry is compared with its listed date; otherwise only the target name is
    // known.
    if (remoteTarget)
        return Accepts(local, *remoteTarget, true);
    CDataItem target;
    target.Name = targetName;
    return Accepts(local, target, true);
}

bool TransferFilter::Accepts(const CDataItem& source, CDataItem target, bool upload) const {
    // target is a copy, so MatchesDate can fill in its date without changing the caller's item.
    const bool matched = Matches(source, target, upload);
    // With FilerType TransferFile the matching files are transferred; with the other type the
    // matching files are the ones skipped.
    return matched == (settings_.FilerType == FilterSettings::TransferFile);
}

bool TransferFilter::Matches(const CDataItem& source, CDataItem& target, bool upload) const {
    const FilterSettings& s = settings_;
    if (s.UseMaskYes && !MatchesMask(source.Name, s.MaskYes))
        return false;
    if (s.UseMaskNo && MatchesMask(source.Name, s.MaskNo))
        return false;
    if (s.UseSizeLess) {
        // A limit of 0 or below, including the -1 from empty or malformed text, switches the size
        // test off.
        const std::int64_t limit = ParseSize(s.SizeLess);
        if (limit > 0 && !(source.Size < limit))
            return false;
    }
    if (s.UseSizeMore) {
        const std::int64_t limit = ParseSize(s.SizeMore);
        if (limit > 0 && !(source.Size > limit))
            return false;
    }
    const std::optional<std::string> extension = Extension(source);
    // A file without an extension fails both extension tests when they are on.
    if (s.UseExtYes && (!extension || !ListHolds(s.ExtYes, *extension)))
        return false;
    if (s.UseExtNo && (!extension || ListHolds(s.ExtNo, *extension)))
        return false;
    return !s.UseDate || MatchesDate(source, target, upload);
}

double TransferFilter::ZoneHours() const {
    switch (settings_.TZMethod) {
    case FilterSettings::ZoneFromSettings:
        return settingsZoneHours_;
    case FilterSettings::ManualZone:
        return ParseTimeZoneText(settings_.TZDiff);
    default:
        // Any other method leaves times unshifted.
        return 0;
    }
}

bool TransferFilter::MatchesDate(const CDataItem& source, CDataItem& target, bool upload) const {
    // The hours the server is ahead bring a server time to the computer's clock (upload: the
    // target is remote) or a local time to the server's clock (download: the target is local), so
    // both sides of every comparison are on the source's clock.
    const double shiftDays = (upload ? -ZoneHours() : ZoneHours()) / 24.0;
    // The date is looked up by name only for a target whose Flags are 0; a date that is found is
    // stored in this copy.
    if (target.Flags == 0) {
        double date = 0;
        if (dateLookup_ && dateLookup_(target.Name, date)) {
            target.Modified = date;
            target.HasDate = true;
        }
    }
    // Packed values are compared unsigned: from 2044 on the top bit is set, and a signed
    // comparison would put those years before 1980.
    const std::uint32_t sourceTime = PackDosDateTime(source.Modified);
    // Both the target's date and the limit dates below are shifted; for example, ZoneHours 3 on a
    // download adds 0.125 days.
    const auto shifted = [shiftDays](double days) { return PackDosDateTime(days + shiftDays); };
    switch (settings_.DateType) {
    // Newer and older return here and skip the DateLess and DateMore limits; a target without a
    // date always passes.
    case FilterSettings::NewerFiles:
        return !target.HasDate || shifted(target.Modified) < sourceTime;
    case FilterSettings::OlderFiles:
        return !target.HasDate || sourceTime < shifted(target.Modified);
    default:
        break;
    }
    if (settings_.UseDateLess) {
        // An unparsable date leaves its limit out; the source must lie strictly before DateLess
        // and strictly after DateMore.
        const std::optional<double> earlier = ParseFilterDate(settings_.DateLess);
        if (earlier && !(sourceTime < shifted(*earlier)))
            return false;
    }
    if (settings_.UseDateMore) {
        const std::optional<double> later = ParseFilterDate(settings_.DateMore);
        if (later && !(shifted(*later) < sourceTime))
            return false;
    }
    return true;
}

std::string TransferFilter::UploadNameCase() const {
    // Empty when the case setting is off; otherwise the word that names the chosen case.
    if (!settings_.UseCase)
        return {};
    return settings_.NameCase == FilterSettings::UpperCase ? "UPPERCASE" : "lowercase";
}
