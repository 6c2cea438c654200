/*
 * Keeps the settings file's text from construction and on destruction writes it back with mode
 * 0600, then reloads the program settings, so the in-memory settings match the restored file.
 */
#include "support/SettingsGuard.h"

#include "config/Config.h"
#include "config/ConfigStores.h"
#include "support/TestEnvironment.h"

#include <fcntl.h>
#include <unistd.h>

SettingsGuard::SettingsGuard() : content_(testenv::ReadFile(SettingsStore().Path())) {}

SettingsGuard::~SettingsGuard() {
    // O_TRUNC drops the tail that a longer file written during the test would leave. If there was
    // no file at first, ReadFile gave empty text and an empty file is created.
    const int fd = ::open(SettingsStore().Path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, content_.data(), content_.size());
        ::close(fd);
    }
    LoadSettings();
}
