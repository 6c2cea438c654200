#pragma once

#include <string>

// Puts the private settings file back as it was when the guard was made and reloads the
// process-wide program settings from it, so a test that changes, resets or saves settings leaves
// the next test the private store (every host on 127.0.0.1, logs in the private home).
class SettingsGuard {
public:
    SettingsGuard();
    ~SettingsGuard();
    SettingsGuard(const SettingsGuard&) = delete;
    SettingsGuard& operator=(const SettingsGuard&) = delete;

private:
    std::string content_;
};
