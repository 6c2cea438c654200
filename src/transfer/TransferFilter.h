#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class CDataItem;
class ConfigStore;

// One filter set, field for field as section "Default" of filter.ini keeps it.
struct FilterSettings {
    enum Action { TransferFile = 0, SkipFile = 1 };
    enum DateKind { NewerFiles = 0, OlderFiles = 1, SpecifiedDates = 2 };
    enum ZoneMethod { IgnoreZone = 0, ZoneFromSettings = 1, ManualZone = 2 };
    enum Case { LowerCase = 0, UpperCase = 1 };

    std::string MaskYes, MaskNo, SizeLess, SizeMore, ExtYes, ExtNo, DateLess, DateMore;
    std::string TZDiff = "0.0";
    int FilerType = TransferFile;
    int DateType = NewerFiles;
    int TZMethod = IgnoreZone;
    int NameCase = LowerCase;
    bool UseMaskYes = false, UseMaskNo = false, UseSizeLess = false, UseSizeMore = false;
    bool UseExtYes = false, UseExtNo = false, UseDate = false, UseDateLess = false, UseDateMore = false;
    bool UseCase = false;
    bool Overwrite = true;

    static FilterSettings Load(const ConfigStore& store);
    // False when the file could not be written (the store's LastError says why).
    bool Save(ConfigStore& store) const;
};

// The named extension lists of section "StdFilters": key, menu caption and the list used while the
// stored one is empty.
struct StandardExtensionList {
    const char* key;
    const char* caption;
    const char* defaultList;
};
constexpr StandardExtensionList kStandardExtensionLists[] = {
    {"Archive", "Archive", "zip;rar;cab;lzh;ace;tar;"},
    {"Picture", "Picture", "gif;jpg;jpeg;png;bmp;tng;eps;img;tga;tif;tiff"},
    {"Music", "Music", "mp3;ogg;wav;wma;pls;aif;aiff;snd;voc;"},
    {"Web", "Web Document", "htm;html;css;asp;xml;gif;jpg;png;bmp;tng;"},
    {"Custom1", "Custom 1", ""},
    {"Custom2", "Custom 2", ""},
};
std::string ReadStandardExtensionList(const ConfigStore& store, const StandardExtensionList& list);

// A size limit: a whole number, times 1024 with "K" and 1024000 with "M" (either case), or -1 when
// the text is empty or unreadable. 64 bits, so "3000M" is 3072000000.
std::int64_t ParseSize(const std::string& text);

// Decides, file by file, what a transfer touches. Pure logic: the window keeps its settings in step
// with the filter dialog and tells it the time-zone difference of each connection.
class TransferFilter {
public:
    // The date of a file on the target side, false when there is no such file.
    using DateLookup = std::function<bool(const std::string& name, double& date)>;

    const FilterSettings& Settings() const { return settings_; }
    void SetSettings(const FilterSettings& settings) { settings_ = settings; }
    // The hours the server's clock is ahead of the computer's standard time.
    void SetSettingsTimeZoneDifference(double hours) { settingsZoneHours_ = hours; }
    double SettingsTimeZoneDifference() const { return settingsZoneHours_; }
    void SetDateLookup(DateLookup lookup) { dateLookup_ = std::move(lookup); }

    // True when the source is to be transferred. A target whose Flags are 0 is known by name only
    // and gets its date from the lookup. Throws InvalidMaskError for a mask it cannot read.
    bool Accepts(const CDataItem& source, CDataItem target, bool upload) const;
    bool AcceptsDownload(const CDataItem& remote, const std::string& localPath) const;
    bool AcceptsUpload(const CDataItem& local, const CDataItem* remoteTarget, const std::string& targetName) const;

    bool NoOverwritePrompt() const { return settings_.Overwrite; }
    // "lowercase", "UPPERCASE" or empty when names are sent as they are.
    std::string UploadNameCase() const;

private:
    bool Matches(const CDataItem& source, CDataItem& target, bool upload) const;
    bool MatchesDate(const CDataItem& source, CDataItem& target, bool upload) const;
    double ZoneHours() const;

    FilterSettings settings_;
    double settingsZoneHours_ = 0;
    DateLookup dateLookup_;
};
