#pragma once

#include "app/ConfigStore.h"

#include <string>
#include <vector>

// Where the settings of the earlier release are read from. Each key holds sub-keys, each sub-key
// becomes one section. Any operation may throw; the step it belongs to then ends quietly.
class LegacySettingsSource {
public:
    virtual ~LegacySettingsSource() = default;
    virtual std::vector<std::string> SubKeys(const std::string& key) = 0;
    virtual ConfigStore::KeyValues Values(const std::string& key, const std::string& subKey) = 0;
    virtual void DeleteSubKey(const std::string& key, const std::string& subKey) = 0;
};

// This platform has no earlier release to read from.
class NoLegacySettings : public LegacySettingsSource {
public:
    std::vector<std::string> SubKeys(const std::string&) override { return {}; }
    ConfigStore::KeyValues Values(const std::string&, const std::string&) override { return {}; }
    void DeleteSubKey(const std::string&, const std::string&) override {}
};

inline constexpr const char* kLegacySettingsKey = "Software\\Oxwold\\Parvane";
inline constexpr const char* kLegacyConnectKey = "Software\\Oxwold\\Parvane\\Connect";
inline constexpr const char* kLegacyFiltersKey = "Software\\Oxwold\\Parvane\\Filters";

// Counts starts in "FromRegistry" of section "Migration": copies the legacy keys on the first start,
// counts up to 30, and from then on erases what is left of them at every start.
void MigrateLegacySettings(ConfigStore& settings, ConfigStore& filters, ConfigStore& connections,
                           LegacySettingsSource& source);
