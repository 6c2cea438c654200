#pragma once

#include <functional>
#include <optional>
#include <string>

class CDataItem;

// What the transfer filter and compression lend the engines. Every member is empty until those are
// installed: the filter is then off, nothing is compressed and nothing is unpacked.
struct TransferHooks {
    // Looks up the date of a file on the other side; false when there is none.
    using DateLookup = std::function<bool(const std::string& name, double& date)>;

    // ---- The filter ----
    // A download: the remote entry and the local path it would go to.
    std::function<bool(const CDataItem& remote, const std::string& localPath)> AcceptsDownload;
    // An upload: the local entry and the existing remote target (none when absent) or its name.
    std::function<bool(const CDataItem& local, const CDataItem* remoteTarget, const std::string& targetName)>
        AcceptsUpload;
    // "No overwrite prompt": existing targets are overwritten without a question.
    std::function<bool()> NoOverwritePrompt;
    // "UPPERCASE", "lowercase" or empty.
    std::function<std::string()> UploadNameCase;
    // Where the filter finds the dates of the other side for the file in hand.
    std::function<void(DateLookup lookup)> SetDateLookup;

    // ---- Compression ----
    // The "Compression" toggle.
    std::function<bool()> Compression;
    // Makes a zip of the file in the temporary folder; its path, or none after the error was shown.
    std::function<std::optional<std::string>(const std::string& localPath)> CompressForUpload;
    // True when the zip holds exactly one entry named like target's file name; errors count as no.
    std::function<bool(const std::string& zipPath, const std::string& target)> HoldsOnly;
    std::function<bool(const std::string& zipPath, const std::string& target)> Decompress;

    // The filter is on for a direction while its Accepts is set.
    bool FilterOn(bool upload) const {
        return upload ? static_cast<bool>(AcceptsUpload) : static_cast<bool>(AcceptsDownload);
    }
    bool SkipsOverwritePrompt(bool upload) const {
        return FilterOn(upload) && NoOverwritePrompt && NoOverwritePrompt();
    }
    bool Compressing() const { return Compression && CompressForUpload && Compression(); }
    bool CanDecompress() const { return HoldsOnly && Decompress; }
    void InstallDateLookup(DateLookup lookup) const {
        if (SetDateLookup)
            SetDateLookup(std::move(lookup));
    }
};
