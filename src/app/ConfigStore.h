#pragma once

#include <string>
#include <utility>
#include <vector>

// One INI file. Sections and keys compare without regard to ASCII letter case; the file keeps
// its order, comments and unknown lines. Nothing is cached: every read parses the file and every
// write replaces it at once through a temporary file and a rename, created with mode 0600, so a
// crash never leaves a half-written store.
class ConfigStore {
public:
    using KeyValues = std::vector<std::pair<std::string, std::string>>;

    explicit ConfigStore(std::string path);

    const std::string& Path() const { return path_; }

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
    std::vector<std::string> ReadSections() const;
    KeyValues ReadSectionValues(const std::string& section) const;

    // Writes return false when the file could not be replaced; LastError() then says why and the
    // file is as it was before the call.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    bool WriteInteger(const std::string& section, const std::string& key, int value);
    bool WriteBool(const std::string& section, const std::string& key, bool value);
    bool EraseSection(const std::string& section);
    bool DeleteKey(const std::string& section, const std::string& key);

    const std::string& LastError() const { return lastError_; }

private:
    bool Replace(const std::string& content);
    bool Fail(const std::string& message);

    std::string path_;
    std::string lastError_;
};

// Decimal 32-bit integer with optional sign and surrounding blanks; anything else is not a number.
bool ParseInteger(const std::string& text, int& value);
