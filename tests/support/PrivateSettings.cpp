/*
 * Makes a folder the process's home: it points HOME and every XDG folder inside it, then writes a
 * settings file whose probe, version-check and maker hosts all name a loopback port and whose log
 * folder lies in that home.
 */
#include "support/PrivateSettings.h"

#include <QDir>
#include <QString>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace {

void SetEnv(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

}  // namespace

void UsePrivateHome(const std::string& home) {
    SetEnv("HOME", home);
    SetEnv("XDG_CONFIG_HOME", home + "/.config");
    SetEnv("XDG_DATA_HOME", home + "/.local/share");
    SetEnv("XDG_CACHE_HOME", home + "/.cache");
    SetEnv("XDG_STATE_HOME", home + "/.local/state");
    SetEnv("XDG_RUNTIME_DIR", home + "/run");
    // The runtime folder is created owner-only, since the XDG rules expect 0700 there.
    QDir().mkpath(QString::fromStdString(home + "/run"));
    ::chmod((home + "/run").c_str(), 0700);

    const std::string folder = home + "/.config/Oxwold/parvane";
    QDir().mkpath(QString::fromStdString(folder));
    // Opening the stream truncates, so any earlier settings file in this home is replaced.
    std::ofstream ini(folder + "/parvane.ini");
    ini << "[General]\n"
           "InternetProbeHost1=127.0.0.1:9\n"
           "InternetProbeHost2=127.0.0.1:9\n"
           "VersionCheckHost=127.0.0.1:9\n"
           "MakerHost=127.0.0.1:9\n"
           "Logs="
        << home << "/logs\n";
}
