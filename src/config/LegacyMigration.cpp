/*
 * Moves settings from the legacy source into the three stores once, using a start counter kept in
 * the settings store. The first start copies every legacy key; later starts raise the counter, and
 * from 30 on each start deletes the legacy sub-keys. Any exception or write failure ends only the
 * key being handled.
 */
#include "config/LegacyMigration.h"

#include "config/Scramble.h"

#include <strings.h>

namespace {

constexpr int kEraseFromCount = 30;

bool IsCredentialKey(const std::string& name) {
    return ::strcasecmp(name.c_str(), "user") == 0 || ::strcasecmp(name.c_str(), "password") == 0;
}

void CopyKey(LegacySettingsSource& source, const std::string& key, ConfigStore& store, bool reencode) {
    try {
        for (const std::string& section : source.SubKeys(key)) {
            for (const auto& [name, value] : source.Values(key, section)) {
                // Credentials are unscrambled and scrambled again so they are stored in the
                // current scramble form; other values are copied as they are.
                const std::string stored = reencode && IsCredentialKey(name) ? ScrambleText(UnscrambleText(value)) : value;
                // After a failed write, the rest of this key is skipped.
                if (!store.WriteString(section, name, stored))
                    return;
            }
        }
    } catch (...) {
        // What was copied stays; the rest of this key is given up.
    }
}

void EraseKey(LegacySettingsSource& source, const std::string& key) {
    try {
        for (const std::string& section : source.SubKeys(key))
            source.DeleteSubKey(key, section);
    } catch (...) {
    }
}

}  // namespace

void MigrateLegacySettings(ConfigStore& settings, ConfigStore& filters, ConfigStore& connections,
                           LegacySettingsSource& source) {
    const int counter = settings.ReadInteger("Migration", "FromRegistry", 0);
    // After the copy the counter is set to 1, even when a CopyKey gave up part-way, so the copy is
    // never repeated.
    if (counter == 0) {
        CopyKey(source, kLegacyFiltersKey, filters, false);
        CopyKey(source, kLegacyConnectKey, connections, true);
        CopyKey(source, kLegacySettingsKey, settings, false);
        settings.WriteInteger("Migration", "FromRegistry", 1);
    } else if (counter >= 1 && counter < kEraseFromCount) {
        settings.WriteInteger("Migration", "FromRegistry", counter + 1);
    } else if (counter >= kEraseFromCount) {
        EraseKey(source, kLegacyFiltersKey);
        EraseKey(source, kLegacyConnectKey);
        EraseKey(source, kLegacySettingsKey);
    }
}
